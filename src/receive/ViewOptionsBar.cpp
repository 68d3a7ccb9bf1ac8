#include "receive/ViewOptionsBar.h"

#include "ui/WidgetFactory.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTime>

ViewOptionsBar::ViewOptionsBar(QWidget* modeBar) : QObject(modeBar) {
    OutMode = place<QFrame>(modeBar, "OutMode", QRect(1, 1, 278, 25));
    OutMode->setFrameShape(QFrame::StyledPanel);
    RBASCII = placeText<QRadioButton>(OutMode, "RBASCII", "ASCII", QRect(4, 4, 52, 17),
                                      "Пример: \"command\"");
    RBASCII->setChecked(true);
    RBHEX = placeText<QRadioButton>(OutMode, "RBHEX", "HEX", QRect(58, 4, 44, 17),
                                    "Пример: \"00 01 02 03 0D 0E 12 13\"");
    VisTime = placeText<QCheckBox>(OutMode, "VisTime", "TIME + ", QRect(104, 4, 60, 17));
    CntBytesBox = placeText<QCheckBox>(OutMode, "CntBytesBox", "CNT + ", QRect(164, 4, 56, 17));
    TextTime = placeText<QLabel>(OutMode, "TextTime", QString(), QRect(222, 4, 54, 17));
    // Opaque, so that its change every second repaints the label alone and not the
    // panels under it: the clock is the only thing an idle terminal draws. Its size is
    // fixed too: a label whose size may change asks its panel to lay out again each time
    // its text changes.
    TextTime->setAutoFillBackground(true);
    TextTime->setFixedSize(TextTime->size());
    connect(RBASCII, &QRadioButton::clicked, this, [this] { emit hexModeClicked(false); });
    connect(RBHEX, &QRadioButton::clicked, this, [this] { emit hexModeClicked(true); });
    connect(VisTime, &QCheckBox::toggled, this, &ViewOptionsBar::timeStampsChanged);
    connect(CntBytesBox, &QCheckBox::toggled, this, &ViewOptionsBar::byteCountsChanged);

    m_clock.setSingleShot(true);
    m_clock.setTimerType(Qt::PreciseTimer);
    connect(&m_clock, &QTimer::timeout, this, &ViewOptionsBar::showClock);
}

bool ViewOptionsBar::hexMode() const {
    return RBHEX->isChecked();
}

void ViewOptionsBar::setHexMode(bool hex) {
    (hex ? RBHEX : RBASCII)->setChecked(true);
}

bool ViewOptionsBar::timeStamps() const {
    return VisTime->isChecked();
}

void ViewOptionsBar::setTimeStamps(bool on) {
    VisTime->setChecked(on);
}

bool ViewOptionsBar::byteCounts() const {
    return CntBytesBox->isChecked();
}

void ViewOptionsBar::setByteCounts(bool on) {
    CntBytesBox->setChecked(on);
}

void ViewOptionsBar::startClock() {
    showClock();
}

void ViewOptionsBar::stopClock() {
    m_clock.stop();
}

void ViewOptionsBar::showClock() {
    const QTime now = QTime::currentTime();
    // The long time format without its time zone, which the clock's place has no room for.
    static const QString format =
        QLocale().timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed();
    TextTime->setText(QLocale().toString(now, format));
    // The next change of the shown second.
    m_clock.start(1000 - now.msec() + 1);
}
