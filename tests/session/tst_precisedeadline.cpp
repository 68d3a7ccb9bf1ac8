// The packet-close timer: fires once, never before its deadline, and a deadline
// that was replaced or stopped must not fire late from a stale expiry.
#include "session/PreciseDeadline.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace std::chrono_literals;

class TestPreciseDeadline : public QObject {
    Q_OBJECT
private slots:
    void firesOnceNotBeforeItsDeadline() {
        PreciseDeadline timer;
        QSignalSpy fired(&timer, &PreciseDeadline::timeout);
        QElapsedTimer clock;
        clock.start();
        timer.start(30ms);
        QVERIFY(timer.isActive());
        QVERIFY(fired.wait(2000));
        QVERIFY(clock.nsecsElapsed() >= 30'000'000);
        QVERIFY(!timer.isActive());
        QTest::qWait(60);
        QCOMPARE(fired.count(), 1);
    }

    void aPassedDeadlineFiresOnTheNextPass() {
        PreciseDeadline timer;
        QSignalSpy fired(&timer, &PreciseDeadline::timeout);
        timer.start(-5ms);
        QVERIFY(fired.wait(1000));
        QCOMPARE(fired.count(), 1);
    }

    void stoppedOrReplacedDeadlinesDoNotFire() {
        PreciseDeadline timer;
        QSignalSpy fired(&timer, &PreciseDeadline::timeout);
        timer.start(20ms);
        timer.stop();
        QTest::qWait(80);
        QCOMPARE(fired.count(), 0);

        // The first deadline expires before the event loop runs again; moving it
        // later must drop that expiry, not fire on it.
        QElapsedTimer clock;
        clock.start();
        timer.start(1ms);
        QThread::msleep(5);
        timer.start(150ms);
        QTest::qWait(50);
        QCOMPARE(fired.count(), 0);
        QVERIFY(fired.wait(2000));
        QVERIFY(clock.nsecsElapsed() >= 150'000'000);
        QCOMPARE(fired.count(), 1);

        // Expired and then stopped before the loop saw it.
        timer.start(1ms);
        QThread::msleep(5);
        timer.stop();
        QTest::qWait(50);
        QCOMPARE(fired.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPreciseDeadline)
#include "tst_precisedeadline.moc"
