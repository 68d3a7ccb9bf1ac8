// The program's log windows as a screen reader reads them: the live log and its companion
// while the traffic comes, and the paused copies.
#include "AccessibleTextKit.h"
#include "GuiTestKit.h"
#include "OpenPortKit.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

class TestLogWindows : public QObject {
    Q_OBJECT
private slots:
    void theProgramsLogIsReadableAndWrapped() {
        PtyDevice dev(ptyLinkName("V"));
        RunningApp app;
        app.windows->showMain();
        QVERIFY(QTest::qWaitForWindowExposed(&app.form()));
        WindowControls& ui = app.ui();
        QVERIFY(connectTo(app, dev));
        QTest::mouseClick(ui.AddWindow, Qt::LeftButton);
        InsertRecorder recorder;

        QByteArray packet;
        for (int i = 0; i < 300; ++i)
            packet.append(char('A' + i % 26));
        QString hex;
        for (char c : packet)
            hex += QString::asprintf("%02X ", c);
        const auto announced = [&](QObject* view) {
            for (const Inserted& i : g_inserted)
                if (i.view == view)
                    return i.text;
            return QString();
        };
        dev.write(packet);
        // A screen reader hears of the lines when they are shown, at the next frame.
        QVERIFY(waitUntil([&] { return !announced(ui.liveCompanion).isEmpty(); }));
        QCOMPARE(textOf(ui.liveLog)->text(0, 300), QString::fromLatin1(packet));
        QCOMPARE(textOf(ui.liveCompanion)->text(0, 900), hex);
        QCOMPARE(announced(ui.liveLog), QString::fromLatin1(packet));
        QCOMPARE(announced(ui.liveCompanion), hex);

        // Both halves wrap the packet: its last byte is in sight, no bar to the right.
        for (LogView* w : {ui.liveLog, ui.liveCompanion}) {
            QAccessibleTextInterface* t = textOf(w);
            const QRect inSight(w->viewport()->mapToGlobal(QPoint(0, 0)), w->viewport()->size());
            const QRect last = t->characterRect(t->characterCount() - 1);
            QVERIFY2(inSight.contains(last), w->objectName().toLatin1());
            QVERIFY(w->rowCount() > 1);
            QVERIFY(!w->horizontalScrollBar()->isVisible());
        }

        QTest::mouseClick(ui.StartStop, Qt::LeftButton);
        const QString stop = QStringLiteral("\n\n>>>>>>>>>> STOP <<<<<<<<<<");
        QAccessibleInterface* paused = QAccessible::queryAccessibleInterface(ui.pausedLog);
        QCOMPARE(paused->text(QAccessible::Value), QString::fromLatin1(packet) + stop);
        QAccessibleTextInterface* pausedAdd = textOf(ui.pausedCompanion);
        QCOMPARE(pausedAdd->text(0, pausedAdd->characterCount()), hex + stop);
        int start = 0;
        int end = 0;
        QCOMPARE(pausedAdd->textAtOffset(-1, QAccessible::ParagraphBoundary, &start, &end),
                 stop.mid(2));
    }

    // Ctrl+F in the program's live log and in its hex companion, the window shown as a user
    // has it: no key of the main window takes it first.
    void findWorksInTheProgramsLogs() {
        PtyDevice dev(ptyLinkName("F"));
        RunningApp app;
        app.windows->showMain();
        app.form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app.form()));
        WindowControls& ui = app.ui();
        QVERIFY(connectTo(app, dev));
        QTest::mouseClick(ui.AddWindow, Qt::LeftButton); // "AW": the hex companion
        dev.write("boot\r\n");
        QVERIFY(waitUntil([&] { return ui.liveLog->toPlainText().contains("boot"); }));
        dev.write("E (12) wifi: lost\r\n");
        QVERIFY(waitUntil([&] { return ui.liveLog->toPlainText().contains("lost"); }));
        for (LogView* view : {ui.liveLog, ui.liveCompanion}) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            QVERIFY(view->hasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(),
                             view == ui.liveLog ? QStringLiteral("wifi") : QStringLiteral("0D 0A"));
            const auto* count = view->findChild<QLabel*>(QStringLiteral("FindCount"));
            QVERIFY(count);
            QCOMPARE(count->text(),
                     view == ui.liveLog ? QStringLiteral("1 of 1") : QStringLiteral("1 of 2"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(view->hasFocus());
        }
    }
};

QTEST_MAIN(TestLogWindows)
#include "tst_logwindows.moc"
