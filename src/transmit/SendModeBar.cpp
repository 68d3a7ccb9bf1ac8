/*
 * Builds the send-mode panel inside the mode bar and turns changes to its widgets into signals: a
 * newly checked radio button becomes modeChanged with the mode read back by mode(), edits of the
 * period field become periodTextChanged, and the "Send on connect" box becomes
 * sendOnConnectChanged. The getters and setters read and write the widgets directly, so the
 * widgets hold this state, and the friend classes reach the same widgets.
 */
#include "transmit/SendModeBar.h"

#include "ui/HelpHover.h"
#include "ui/WidgetFactory.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <array>

SendModeBar::SendModeBar(QWidget* modeBar) : QObject(modeBar) {
    QFrame* in = InputMode = place<QFrame>(modeBar, "InputMode", QRect(281, 1, 594, 25));
    in->setFrameShape(QFrame::StyledPanel);
    // Seven captions share this panel; a slightly smaller font keeps them apart.
    QFont modeFont = in->font();
    modeFont.setPixelSize(10);
    in->setFont(modeFont);
    LSendMode = placeText<QLabel>(in, "LSendMode", "Send:", QRect(3, 4, 28, 17));
    RBManual = placeText<QRadioButton>(in, "RBManual", "Manual", QRect(30, 4, 56, 17));
    // Manual starts checked; the four buttons share the panel as parent, so Qt keeps exactly one
    // of them checked.
    RBManual->setChecked(true);
    RBWC = placeText<QRadioButton>(in, "RBWC", "When choosing", QRect(86, 4, 99, 17));
    RBAA = placeText<QRadioButton>(in, "RBAA", "After answering", QRect(185, 4, 100, 17));
    RBPeriod = placeText<QRadioButton>(in, "RBPeriod", "Periodic", QRect(285, 4, 60, 17));
    PeriodTX = placeText<QLineEdit>(in, "PeriodTX", "1000", QRect(345, 2, 36, 21));
    // At most five characters, so the typed period stays at or below 99999.
    PeriodTX->setMaxLength(5);
    LMs = placeText<QLabel>(in, "LMs", "ms", QRect(383, 4, 16, 17));
    CiklSend = placeText<QCheckBox>(in, "CiklSend", "Cyclic sending", QRect(398, 4, 88, 17));
    CiklSend->setVisible(false);
    SendAsReconn =
        placeText<QCheckBox>(in, "SendAsReconn", "Send on connect", QRect(487, 4, 105, 17));
    HelpHover::offersHelp(SendAsReconn);
    HelpHover::offersHelp(CiklSend);
    for (QRadioButton* b : {RBManual, RBWC, RBAA, RBPeriod})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // A switch fires toggled twice, on the button losing its check and on the one gaining
            // it; only the second emits, so one modeChanged goes out per switch.
            if (on)
                emit modeChanged(mode());
        });
    connect(PeriodTX, &QLineEdit::textChanged, this, &SendModeBar::periodTextChanged);
    connect(SendAsReconn, &QCheckBox::toggled, this, &SendModeBar::sendOnConnectChanged);
}

SendMode SendModeBar::mode() const {
    // The checked radio button is the mode flag's mirror: only the buttons select a mode.
    const std::array<const QRadioButton*, 4> buttons{RBManual, RBWC, RBAA, RBPeriod};
    // Index i gives mode value i + 1, so RBManual is 1 and RBPeriod 4; setMode undoes this
    // mapping.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return SendMode(i + 1);
    return SendMode::Manual;
}

void SendModeBar::setMode(SendMode mode) {
    const std::array<QRadioButton*, 4> buttons{RBManual, RBWC, RBAA, RBPeriod};
    const size_t i = size_t(mode) - 1;
    // A mode value outside 1 to 4 gives an index past the array (0 wraps around as size_t), and
    // nothing is checked.
    if (i < buttons.size())
        buttons[i]->setChecked(true);
}

QString SendModeBar::periodText() const {
    return PeriodTX->text();
}

void SendModeBar::setPeriodText(const QString& text) {
    PeriodTX->setText(text);
}

bool SendModeBar::sendOnConnect() const {
    return SendAsReconn->isChecked();
}

void SendModeBar::setSendOnConnect(bool on) {
    SendAsReconn->setChecked(on);
}
