/*
 * Builds a one-row find bar that starts hidden: a text field, case and regular-expression
 * switches, previous and next buttons, a match count and a close button. Editing the text or
 * toggling a switch emits queryChanged. The buttons, and Enter, F3 and Esc typed in the text
 * field, emit the navigation signals or close the bar. The owning window reads query(), searches,
 * and reports back through showCount.
 */
#include "ui/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
// The tooltip and the accessible name share one text.
QToolButton* button(QWidget* parent, const char* name, const QString& text,
                    const QString& accessible, bool checkable = false) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(accessible);
    b->setAccessibleName(accessible);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    // Tab focus only, so a click on a button leaves the focus, and the typing, in the text field.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}
} // namespace

FindBar::FindBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FindBar"));
    setAccessibleName(QStringLiteral("Find"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setAccessibleName(QStringLiteral("Find text"));
    m_text->setPlaceholderText(QStringLiteral("Find"));
    m_text->setClearButtonEnabled(true);
    m_case = button(this, "FindCase", QStringLiteral("Aa"), QStringLiteral("Match case"), true);
    m_regex =
        button(this, "FindRegex", QStringLiteral(".*"), QStringLiteral("Regular expression"), true);
    m_previous = button(this, "FindPrevious", QStringLiteral("\u2191"),
                        QStringLiteral("Previous match (Shift+Enter, Shift+F3)"));
    m_next = button(this, "FindNext", QStringLiteral("\u2193"),
                    QStringLiteral("Next match (Enter, F3)"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("FindCount"));
    m_count->setAccessibleName(QStringLiteral("Matches"));
    // Sized for the widest expected count, up to five digits on each side, so the row does not
    // shift as the count changes.
    m_count->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("99999 of 99999")));
    m_close = button(this, "FindClose", QStringLiteral("\u00d7"), QStringLiteral("Close (Esc)"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    // Stretch 1 gives the text field all the room the fixed-size buttons leave.
    row->addWidget(m_text, 1);
    for (QWidget* w : {static_cast<QWidget*>(m_case), static_cast<QWidget*>(m_regex),
                       static_cast<QWidget*>(m_previous), static_cast<QWidget*>(m_next),
                       static_cast<QWidget*>(m_count), static_cast<QWidget*>(m_close)})
        row->addWidget(w);

    connect(m_text, &QLineEdit::textChanged, this, &FindBar::queryChanged);
    connect(m_case, &QToolButton::toggled, this, &FindBar::queryChanged);
    connect(m_regex, &QToolButton::toggled, this, &FindBar::queryChanged);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(m_next, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(m_close, &QToolButton::clicked, this, &FindBar::closeBar);
    // The filter sees the text field's key presses before the line edit does.
    m_text->installEventFilter(this);
    hide();
}

void FindBar::open() {
    show();
    raise();
    m_text->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old text lets new typing replace it.
    m_text->selectAll();
}

SearchQuery FindBar::query() const {
    return {m_text->text(), m_case->isChecked(), m_regex->isChecked()};
}

// Precedence: an error shows first; an empty search text shows nothing; then "not found" when
// total is 0; then "N found" when no match is current; otherwise, for example, current 3 and total
// 12 give "3 of 12".
void FindBar::showCount(qsizetype current, qsizetype total, const QString& error) {
    QString text;
    if (!error.isEmpty())
        text = error;
    else if (m_text->text().isEmpty())
        text.clear();
    else if (total == 0)
        text = QStringLiteral("not found");
    else if (current == 0)
        text = QStringLiteral("%1 found").arg(total);
    else
        text = QStringLiteral("%1 of %2").arg(current).arg(total);
    m_count->setText(text);
    // The tooltip carries only the error, so it is cleared whenever there is none.
    m_count->setToolTip(error);
    m_count->setAccessibleDescription(text);
}

QString FindBar::countText() const {
    return m_count->text();
}

// Hidden before closed is emitted, so receivers already see the bar gone.
void FindBar::closeBar() {
    hide();
    emit closed();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_text || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool back = key->modifiers() & Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        // Shift turns each key backwards: Shift+Enter or Shift+F3 asks for the previous match.
        // Returning true keeps the key from the line edit.
        emit(back ? previousRequested() : nextRequested());
        return true;
    case Qt::Key_Escape:
        closeBar();
        return true;
    default:
        // All other keys go on to the line edit.
        return false;
    }
}
