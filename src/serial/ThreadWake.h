#pragma once

#include <atomic>
#include <thread>

// Ends a thread that blocks in a system call nothing else would end: a wait for a modem
// line, a read of a quiet tty. A signal with a handler that does nothing makes the call
// return with EINTR, and the thread then sees that it is to stop.
namespace ThreadWake {
// Installs the handler; done before any thread could be sent the signal.
void prepare();
// Called first on the thread to be woken: a thread inherits its creator's blocked
// signals, and a blocked wake would never end the call.
void acceptHere();
// Signals the thread until it has set `finished`, then joins it. The signal may land
// just before the thread enters its call, so it is sent again until then.
void stopAndJoin(std::thread& thread, const std::atomic<bool>& finished);
} // namespace ThreadWake
