/*
 * Wakes a thread blocked in a system call with a real-time signal whose handler does nothing, so
 * the call returns with EINTR and the thread can check whether to stop.
 */
#include "ThreadWake.h"

#include <chrono>
#include <mutex>

#include <pthread.h>
#include <signal.h>

namespace {
// A real-time signal nothing else here uses.
int wakeSignal() {
    static std::once_flag installed;
    const int sig = SIGRTMIN + 5;
    // call_once makes the sigaction run once, whichever of prepare, acceptHere or stopAndJoin asks
    // for the signal first.
    std::call_once(installed, [sig] {
        struct sigaction sa {};
        sa.sa_handler = [](int) {};
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0; // no SA_RESTART: the call must come back
        sigaction(sig, &sa, nullptr);
    });
    return sig;
}
} // namespace

void ThreadWake::prepare() {
    wakeSignal();
}

void ThreadWake::acceptHere() {
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, wakeSignal());
    pthread_sigmask(SIG_UNBLOCK, &wake, nullptr);
}

void ThreadWake::stopAndJoin(std::thread& thread, const std::atomic<bool>& finished) {
    if (!thread.joinable())
        return;
    while (!finished.load()) {
        pthread_kill(thread.native_handle(), wakeSignal());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread.join();
}
