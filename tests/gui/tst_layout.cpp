// The main window's resize rules, the fit to the screen, the colour cycle of "C" and
// the font dialog.
#include "GuiTestKit.h"
#include "ui/LogView.h"

#include "app/Appearance.h"
#include "app/MainLayout.h"
#include "core/MainSettings.h"

#include "app/WidgetModalHost.h"
#include "ui/CaptionFit.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace {

// The layout rules are measured from this design size. Each expected position below is a design
// value plus dw, the difference between the actual and the design width or height.
constexpr int kDesignWidth = 946;
constexpr int kDesignHeight = 731;

// One control, checked by object name. Its number is either a design x position or a design width,
// depending on which table lists it.
struct Placed {
    const char* name;
    int design;
};

// clang-format off
// Controls that move with the right edge, at their design left edges.
const Placed kMoving[] = {
    {"RBCapt", 528},   {"RBOut", 572},     {"BTLog", 628},          {"SettBt", 656},     {"CSLbt", 684},
    {"BtListCmd", 712}, {"BTFont", 740},    {"BTPalitra", 768},      {"StartLog", 796},   {"AddWindow", 824},
    {"MonDialog", 852}, {"StartStop", 880}, {"BtInfo", 908},         {"HSBt", 878},       {"RBName", 300},
    {"RbData", 300},    {"ListDec", 396},   {"SaveF", 396},          {"ListInc", 480},    {"ButtonReadFile", 564},
    {"DelList", 564},   {"OpenLogBT", 596}, {"LPlus", 652},          {"AddStrCmd", 668},  {"EditAllCmd", 668},
    {"SendStart", 668}, {"PStats", 668},    {"Button49", 758},       {"ButtonSend", 848}, {"BTResetCnt", 908},
    {"Str2", 916},      {"STH1", 668},      {"STH12", 668},          {"StaticText3", 668}, {"LBTail", 668},
};
// Controls that widen with the window, at their design widths.
const Placed kWidening[] = {
    {"Panel1", 937},   {"LogPanel", 937},   {"MainPanel", 937},   {"MainStrCmd", 641}, {"STLog", 641},
    {"FiltrLog", 41},  {"STListName", 289}, {"ListNameEDT", 289}, {"CBLists", 289},    {"OldCmdList", 641},
    {"MainWindow", 937},
};
// Controls left of the filter line keep their place.
const Placed kStaying[] = {{"ComPort", 2}, {"BTConnect", 228}, {"TimeOutAns", 410}, {"FiltrLog", 484}};
// clang-format on

QWidget* control(RunningApp& app, const char* name) {
    return app.find<QWidget>(name);
}

// Resizes the form and returns waitUntil's result for the exact size. Callers wrap it in QVERIFY,
// so a size that is never reached fails the test before any geometry is compared.
bool resizeTo(RunningApp& app, int width, int height) {
    app.form().resize(width, height);
    return waitUntil([&] { return app.form().size() == QSize(width, height); });
}

// Colours are read from each widget's own palette, because that is where the colour cycle and the
// font dialog are expected to apply them.
QColor base(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}
QColor text(const QWidget* w) {
    return w->palette().color(QPalette::Text);
}

} // namespace

class TstLayout : public QObject {
    Q_OBJECT
private slots:
    void startsFittedToTheScreen();
    void widthRules_data();
    void widthRules();
    void heightRuleWithMonitorDialog();
    void additionalWindowsFollowTheWidth();
    void colourCycle();
    void captionsFitTheirControlsAtTheDesignSize();
    void captionFitTakesTheLargestSizeThatFits_data();
    void captionFitTakesTheLargestSizeThatFits();
    void fontDialogTakesSizeAndStyleOnly();
    void fontDialogColourIsTheLogFontColour();
    void realFontDialogKeepsSizeStyleAndColourThroughOk();
};

void TstLayout::startsFittedToTheScreen() {
    RunningApp app;
    // The available area excludes the parts of the screen taken by the desktop. The expected start
    // size is the design size clipped to that area, in each dimension separately.
    const QSize screen = app.form().screen()->availableSize();
    if (screen.width() >= kDesignWidth)
        QSKIP("the screen holds the whole design window");
    QCOMPARE(app.form().width(), qMin(kDesignWidth, screen.width()));
    QCOMPARE(app.form().height(), qMin(kDesignHeight, screen.height()));
    // A window reduced at start-up lays itself out with a negative extra width.
    app.form().show();
    // dw is negative here. For example, an available width of 900 gives a form width of 900 and dw
    // = -46, so BtInfo is expected at 908 - 46 = 862.
    const int dw = app.form().width() - kDesignWidth;
    QVERIFY(waitUntil([&] { return control(app, "BtInfo")->x() == 908 + dw; }));
}

// The share is how much each column of the command grid grows. The rows fit dw divided by seven
// and truncated toward zero: 70/7 = 10, 6/7 = 0 and -20/7 = -2. There are seven shares because the
// last column grows by two.
void TstLayout::widthRules_data() {
    QTest::addColumn<int>("dw");
    QTest::addColumn<int>("share"); // the grid's extra width per column
    QTest::newRow("+70 px") << 70 << 10;
    QTest::newRow("+6 px leaves the grid") << 6 << 0;
    QTest::newRow("-20 px") << -20 << -2;
}

void TstLayout::widthRules() {
    QFETCH(int, dw);
    QFETCH(int, share);
    RunningApp app;
    app.form().show();
    QVERIFY(resizeTo(app, kDesignWidth + dw, kDesignHeight));

    // FiltrLog appears in both kWidening and kStaying. Its left edge must stay at 484 while its
    // width grows from 41 by dw.
    for (const Placed& p : kMoving)
        QVERIFY2(control(app, p.name)->x() == p.design + dw, p.name);
    for (const Placed& p : kWidening)
        QVERIFY2(control(app, p.name)->width() == p.design + dw, p.name);
    for (const Placed& p : kStaying)
        QVERIFY2(control(app, p.name)->x() == p.design, p.name);

    const WindowControls& ui = app.ui();
    // The grid has 6 columns of 8 rows, indexed column-major as 8*c + r. Column c starts at 8 +
    // 88c plus c shares. Columns 0 to 4 are 89 wide plus one share, and column 5 is 201 wide plus
    // two shares. With dw = 70 and a share of 10, column 3 sits at 302 with width 99, and column 5
    // sits at 498 with width 221.
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < 8; ++r) {
            const QPushButton* b = ui.CmdButtons[size_t(8 * c + r)];
            QCOMPARE(b->x(), 8 + 88 * c + c * share);
            QCOMPARE(b->width(), c == 5 ? 201 + 2 * share : 89 + share);
            // Each command edit must cover exactly the rectangle of the button at the same index,
            // in every cell.
            QCOMPARE(ui.CmdEdits[size_t(8 * c + r)]->geometry(), b->geometry());
        }
    }
    QCOMPARE(ui.FastOldCmd->width(), ui.MainStrCmd->width());
    // Index 40 is column 5, row 0. StaticText1 must therefore end at that button's right edge,
    // less the width of OpenLogBT and 2 px.
    const QPushButton* b41 = ui.CmdButtons[40];
    QCOMPARE(ui.StaticText1->width(), b41->x() + b41->width() - ui.OpenLogBT->width() - 2);

    // While a command file is shown, its name reaches towards the file button.
    app.modal->fileToOpen = writeFile(app, QStringLiteral("commands.txt"), "AT\r\n");
    QTest::mouseClick(ui.ButtonReadFile, Qt::LeftButton);
    QCOMPARE(ui.ButtonReadFile->text(), QStringLiteral("Macros"));
    // The list name then runs from 8 px to 20 px short of the moved file button. With dw = 70 that
    // gives 8 + 634 - 20 = 622.
    QCOMPARE(ui.STListName->width(), 8 + 564 + dw - 20);
}

void TstLayout::heightRuleWithMonitorDialog() {
    RunningApp app;
    app.form().show();
    const WindowControls& ui = app.ui();
    QVERIFY(resizeTo(app, kDesignWidth, kDesignHeight + 50));
    // All extra height goes to the live log, which is 375 tall at y 28 in the design. The main
    // panel moves down by the same 50 px, the log panel ends where the main panel starts, and
    // Panel1 stays at the top.
    QCOMPARE(ui.liveLog->geometry(), QRect(4, 28, 937, 375 + 50));
    QCOMPARE(ui.MainPanel->y(), 432 + 50);
    QCOMPARE(ui.LogPanel->y() + ui.LogPanel->height(), ui.MainPanel->y());
    QCOMPARE(ui.Panel1->y(), 2);

    // Monitor-Dialog gives the panels' heights to the log, on top of the resize.
    const int panels = ui.LogPanel->height() + ui.MainPanel->height();
    ui.MonDialog->click();
    // With the monitor mode on, the log is 425 tall (375 plus the 50 px resize) plus both panels.
    // After shrinking back by 50, the live log and the paused companion are both 375 plus the
    // panels. A second click returns the log to 375.
    QCOMPARE(ui.liveLog->height(), 425 + panels);
    QVERIFY(resizeTo(app, kDesignWidth, kDesignHeight));
    QCOMPARE(ui.liveLog->height(), 375 + panels);
    QCOMPARE(ui.pausedCompanion->height(), 375 + panels);
    ui.MonDialog->click();
    QCOMPARE(ui.liveLog->height(), 375);
}

void TstLayout::additionalWindowsFollowTheWidth() {
    RunningApp app;
    app.form().show();
    const WindowControls& ui = app.ui();
    QVERIFY(resizeTo(app, kDesignWidth + 70, kDesignHeight));
    ui.AddWindow->click();
    // The second window splits the widened log width, 937 + 70 = 1007, into halves of 503 by
    // integer division. The companion starts 4 px to the right of the log.
    const int half = (937 + 70) / 2;
    QCOMPARE(ui.liveLog->width(), half);
    QCOMPARE(ui.liveCompanion->geometry(), QRect(4 + half + 4, 28, half, 375));
    QVERIFY(ui.liveCompanion->isVisible());

    // While the window is split, both halves follow a resize. The new width 916 gives halves of
    // 458 for the live views and the paused views alike.
    QVERIFY(resizeTo(app, kDesignWidth - 21, kDesignHeight));
    const int narrow = (937 - 21) / 2;
    QCOMPARE(ui.liveLog->width(), narrow);
    QCOMPARE(ui.pausedLog->width(), narrow);
    QCOMPARE(ui.pausedCompanion->geometry(), QRect(4 + narrow + 4, 28, narrow, 375));

    // Clicking the button again hides the companion and gives the log its full width back.
    ui.AddWindow->click();
    QCOMPARE(ui.liveLog->width(), 937 - 21);
    QVERIFY(!ui.liveCompanion->isVisible());
}

void TstLayout::colourCycle() {
    RunningApp app;
    const WindowControls& ui = app.ui();
    // Most expected colours come from the application palette, so the test holds under any theme.
    // Only the cyan, black/lime and red/blue steps use fixed colours.
    const QPalette p = QApplication::palette();
    const QColor systemText = p.color(QPalette::Text);
    struct Step {
        QColor background;
        QColor text;
    };
    const Step steps[] = {
        {p.color(QPalette::Mid), systemText},   {p.color(QPalette::Window), systemText},
        {QColor(0, 255, 255), systemText},      {QColor(0, 0, 0), QColor(0, 255, 0)},
        {QColor(255, 0, 0), QColor(0, 0, 255)}, {p.color(QPalette::Base), systemText},
        {p.color(QPalette::Mid), systemText}, // the seventh starts the cycle again
    };
    // The click number is put into each failure message, together with the object name, to show
    // which step and which widget went wrong.
    int click = 0;
    for (const Step& step : steps) {
        ui.BTPalitra->click();
        ++click;
        // All seven of these widgets must take each step's background and text colour together.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 ui.liveLog, ui.liveCompanion, ui.MainStrCmd, ui.AddStrCmd, ui.FastOldCmd,
                 ui.OldCmdList, ui.LBTail}) {
            QVERIFY2(base(w) == step.background,
                     qPrintable(QString::number(click) + w->objectName()));
            QVERIFY2(text(w) == step.text, qPrintable(QString::number(click) + w->objectName()));
        }
    }
    // The paused copies keep their own colour.
    QCOMPARE(base(ui.pausedLog), p.color(QPalette::ToolTipBase));
}

void TstLayout::fontDialogTakesSizeAndStyleOnly() {
    RunningApp app;
    const WindowControls& ui = app.ui();
    // Four clicks of the colour button reach the black/lime step, so the text is lime before the
    // font dialog opens.
    for (int i = 0; i < 4; ++i)
        ui.BTPalitra->click(); // lime text
    const QString family = ui.liveLog->font().family();
    const int inputSize = ui.MainStrCmd->font().pixelSize();

    // An empty choice from the modal host stands for a cancelled dialog. The log size must still
    // equal the size that Appearance holds.
    app.modal->fontToChoose.reset(); // cancelled: nothing changes
    ui.BTFont->click();
    QCOMPARE(ui.liveLog->font().pointSize(), partOf<Appearance>(app.form()).logFontSize());

    // This choice changes the family, the size and three style flags. The checks below expect the
    // log views to take only the size and the styles, keeping their family and their lime text.
    QFont chosen(QStringLiteral("Courier"), 20);
    chosen.setBold(true);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    app.modal->fontToChoose = chosen;
    ui.BTFont->click();
    for (QWidget* w : {ui.liveLog, ui.liveCompanion}) {
        QCOMPARE(w->font().pointSize(), 20);
        QVERIFY(w->font().bold() && w->font().underline() && w->font().strikeOut() &&
                !w->font().italic());
        QCOMPARE(w->font().family(), family);
        QCOMPARE(text(w), QColor(0, 255, 0));
    }
    // The paused log takes the new size but not the bold style.
    QCOMPARE(ui.pausedLog->font().pointSize(), 20);
    QVERIFY(!ui.pausedLog->font().bold());
    // The command line keeps its pixel size but shares the lime text colour.
    QCOMPARE(ui.MainStrCmd->font().pixelSize(), inputSize);
    QCOMPARE(text(ui.MainStrCmd), QColor(0, 255, 0));
    // The font button's own caption must not take the chosen style.
    QVERIFY(!ui.BTFont->font().bold() && !ui.BTFont->font().underline());
    QCOMPARE(partOf<Appearance>(app.form()).logFontSize(), 20);
    const MainSettings& s = app.stores().mainSettings;
    QCOMPARE(s.fontSize(), 20);
    QCOMPARE(s.LogFontSize(), 20);
    // The stored style is the OR of the three chosen flags, and lime is stored as 0x0000FF00.
    QCOMPARE(s.fontStyle(),
             std::uint8_t(FontStyle::Bold | FontStyle::Underline | FontStyle::StrikeOut));
    QCOMPARE(s.fontColor(), 0x0000FF00u);
}

// At the design positions every caption stays inside its own control, with the font this
// system has: none runs into its neighbour or under its edge.
void TstLayout::captionsFitTheirControlsAtTheDesignSize() {
    RunningApp app;
    MainWindow& form = app.form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList overflowing;
    // Every overflowing caption is collected before anything is verified, so a single failure
    // message reports all of them at once.
    const auto check = [&](QWidget* w, const QString& caption) {
        if (CaptionFit::neededWidth(w, caption) > w->width())
            overflowing << QStringLiteral("%1 \"%2\" needs %3 of %4 px")
                               .arg(w->objectName(), caption)
                               .arg(CaptionFit::neededWidth(w, caption))
                               .arg(w->width());
    };
    // Only visible buttons, and visible single-line, non-wrapping labels with text, are measured.
    // Labels with several lines have no single caption width to compare against the control's
    // width.
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
            check(w, b->text());
        else if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() &&
                                                     !l->text().contains(QLatin1Char('\n')) &&
                                                     !l->wordWrap())
            check(w, l->text());
    }
    // The captions a click brings.
    check(app.ui().BTConnect, QStringLiteral("Disconnect"));
    check(app.ui().HSBt, QStringLiteral("Show help"));
    check(app.ui().EditAllCmd, QStringLiteral("Exit editor"));
    QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(QStringLiteral("; "))));
}

// A width of 0 becomes one pixel short of what the start size needs. A width of -1 becomes the
// need at a size halfway down to the floor. A positive width, such as 4, is used as given and aims
// the fit at the floor.
void TstLayout::captionFitTakesTheLargestSizeThatFits_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("startPixels");
    QTest::addColumn<int>("width");
    QTest::newRow("label, one size down") << "label" << 12 << 0;
    QTest::newRow("label, many sizes down") << "label" << 22 << -1;
    QTest::newRow("button, many sizes down") << "button" << 22 << -1;
    QTest::newRow("button, down to the floor") << "button" << 22 << 4;
}

// A caption that does not fit gets the largest smaller size at which it does, or the
// floor: not merely some size that fits.
void TstLayout::captionFitTakesTheLargestSizeThatFits() {
    QFETCH(QString, kind);
    QFETCH(int, startPixels);
    QFETCH(int, width);
    QWidget window;
    const QString caption = QStringLiteral("Exit editor");
    QWidget* control = nullptr;
    if (kind == QLatin1String("label"))
        control = new QLabel(caption, &window);
    else
        control = new QPushButton(caption, &window);
    QFont font = control->font();
    font.setBold(true);
    // Measures at a given size by setting that size on the control itself, so the measurement uses
    // the same widget CaptionFit sees. It leaves the control at that size.
    const auto neededAt = [&](int pixels) {
        QFont f = font;
        f.setPixelSize(pixels);
        control->setFont(f);
        return CaptionFit::neededWidth(control, caption);
    };
    if (width == 0)
        width = neededAt(startPixels) - 1;
    else if (width < 0) // room for a size about half way down
        width = neededAt((startPixels + CaptionFit::kSmallestPixelSize) / 2);
    font.setPixelSize(startPixels);
    control->setFont(font);
    control->resize(width, 20);

    // The chosen size is read right after the fit, before neededAt changes the control's font
    // again.
    const bool fits = CaptionFit::fit(control, {caption});
    const int chosen = control->font().pixelSize();
    QVERIFY(chosen < startPixels);
    QVERIFY(chosen >= CaptionFit::kSmallestPixelSize);
    const int widthAtChosen = neededAt(chosen);
    // The fit's result must agree with a fresh measurement. Above the floor the caption must fit,
    // and one size larger must not fit, which shows that the largest fitting size was taken.
    QCOMPARE(fits, widthAtChosen <= width);
    if (chosen > CaptionFit::kSmallestPixelSize)
        QVERIFY(fits);
    if (chosen + 1 < startPixels)
        QVERIFY2(neededAt(chosen + 1) > width, qPrintable(QString::number(chosen)));
}

// The colour that follows the font dialog starts at the log font's colour and is stored in
// the settings' font colour; a colour left as it was keeps its stored value.
void TstLayout::fontDialogColourIsTheLogFontColour() {
    RunningApp app;
    const WindowControls& ui = app.ui();
    const MainSettings& s = app.stores().mainSettings;
    for (int i = 0; i < 4; ++i)
        ui.BTPalitra->click(); // lime text
    // Choosing the current font leaves the font alone. The dialog's start colour must be the log's
    // lime, and the stored colour stays 0x0000FF00.
    app.modal->fontToChoose = ui.liveLog->font();
    ui.BTFont->click();
    QCOMPARE(app.modal->fontDialogStart->colour, QColor(0, 255, 0));
    QCOMPARE(s.fontColor(), 0x0000FF00u);

    app.modal->colourToChoose = QColor(0x12, 0x34, 0x56);
    ui.BTFont->click();
    // From these numbers, red goes in the lowest byte: 0x12, 0x34, 0x56 is stored as 0x00563412.
    QCOMPARE(s.fontColor(), 0x00563412u);
    for (const QWidget* w :
         std::initializer_list<const QWidget*>{ui.liveLog, ui.liveCompanion, ui.MainStrCmd})
        QCOMPARE(text(w), QColor(0x12, 0x34, 0x56));
    // With no colour chosen, the next dialog must start from the last stored colour, and that
    // colour stays stored.
    app.modal->colourToChoose.reset();
    ui.BTFont->click();
    QCOMPARE(app.modal->fontDialogStart->colour, QColor(0x12, 0x34, 0x56));
    QCOMPARE(s.fontColor(), 0x00563412u);
}

// The real dialogs behind the seam, confirmed with OK as they open: what went in comes out.
// The log's generic fixed-pitch family lists no bold style, which once turned bold into
// Normal.
void TstLayout::realFontDialogKeepsSizeStyleAndColourThroughOk() {
    QWidget owner;
    WidgetModalHost host(&owner);
    QStringList seen;
    QTimer confirm;
    confirm.setInterval(20);
    // Every 20 ms the timer accepts whichever modal dialog is active and records its class. This
    // way each chooseFont call returns without user input, and the test learns which dialogs
    // opened.
    QObject::connect(&confirm, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seen << QString::fromLatin1(dialog->metaObject()->className());
            dialog->accept();
        }
    });
    confirm.start();
    const struct {
        bool bold;
        bool italic;
        int points;
    } cases[] = {{true, false, 12}, {false, false, 9}, {true, true, 15}, {false, true, 11}};
    for (const auto& c : cases) {
        // Each case starts from the system fixed-pitch font, with a different combination of bold,
        // italic and point size.
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setBold(c.bold);
        font.setItalic(c.italic);
        font.setPointSize(c.points);
        const QColor colour(10, 200, 30);
        // The call has no parent, and its start value is the font and the colour. The result must
        // return both unchanged.
        const std::optional<FontChoice> chosen = host.chooseFont(nullptr, {font, colour});
        QVERIFY(chosen);
        const QString what =
            QStringLiteral("bold %1 italic %2 size %3").arg(c.bold).arg(c.italic).arg(c.points);
        QVERIFY2(chosen->font.bold() == c.bold, qPrintable(what));
        QVERIFY2(chosen->font.italic() == c.italic, qPrintable(what));
        QVERIFY2(chosen->font.pointSize() == c.points, qPrintable(what));
        QCOMPARE(chosen->colour, colour);
    }
    // Each of the four cases must have opened exactly one font dialog and one colour dialog.
    QCOMPARE(seen.count(QStringLiteral("QFontDialog")), 4);
    QCOMPARE(seen.count(QStringLiteral("QColorDialog")), 4);
}

// QTEST_MAIN creates the application object and runs every private slot in the order they are
// declared.
QTEST_MAIN(TstLayout)
#include "tst_layout.moc"
