#include "ui/PortBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int kColumnGap = 16;

// Draws the item as usual, then its description in a second column, dimmed.
class DescribedItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int nameWidth = 0;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString description = index.data(Qt::ToolTipRole).toString();
        if (description.isEmpty())
            return;
        QRect r = option.rect.adjusted(nameWidth + kColumnGap, 0, -4, 0);
        const bool selected = option.state & QStyle::State_Selected;
        QColor colour =
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText);
        painter->save();
        painter->setPen(colour);
        painter->setFont(option.font);
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft,
                          option.fontMetrics.elidedText(description, Qt::ElideRight, r.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString description = index.data(Qt::ToolTipRole).toString();
        if (!description.isEmpty())
            size.setWidth(nameWidth + kColumnGap +
                          option.fontMetrics.horizontalAdvance(description) + 8);
        return size;
    }
};

} // namespace

PortBox::PortBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new DescribedItemDelegate(this));
}

QString PortBox::hintText() const {
    const QString text = currentText();
    const int room = lineEdit() ? lineEdit()->width() : width();
    if (text.isEmpty() || fontMetrics().horizontalAdvance(text) <= room)
        return toolTip();
    return toolTip().isEmpty() ? text : toolTip() + QLatin1Char('\n') + text;
}

bool PortBox::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const QString hint = hintText();
        if (hint != toolTip()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, this);
            return true;
        }
    }
    return QComboBox::event(event);
}

void PortBox::showPopup() {
    emit popupAboutToShow();
    fitWidth();
    QComboBox::showPopup();
    // The list closes in several ways (a choice, Escape, a click elsewhere), not all of
    // them through hidePopup(); its frame hiding is what they share.
    QWidget* frame = view()->parentWidget();
    if (frame && frame != m_watchedFrame) {
        frame->installEventFilter(this);
        m_watchedFrame = frame;
    }
}

void PortBox::fitPopup() {
    if (!view()->isVisible())
        return;
    fitWidth();
    // Showing the open list again sizes it to its rows; the popup itself stays open, and
    // the row the user has moved to stays where it is.
    const QPersistentModelIndex row = view()->currentIndex();
    m_refitting = true;
    QComboBox::showPopup();
    m_refitting = false;
    if (row.isValid())
        view()->setCurrentIndex(row);
}

bool PortBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedFrame && event->type() == QEvent::Hide && !m_refitting)
        emit popupHidden();
    return QComboBox::eventFilter(watched, event);
}

// The list is wider than the box: the names in one column, what they are in the next.
void PortBox::fitWidth() {
    auto* delegate = static_cast<DescribedItemDelegate*>(itemDelegate());
    const QFontMetrics metrics(view()->font());
    int names = 0;
    for (int i = 0; i < count(); ++i)
        names = std::max(names, metrics.horizontalAdvance(itemText(i)));
    delegate->nameWidth = names + 8;
    int widest = width();
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, view()->sizeHintForIndex(model()->index(i, 0)).width());
    view()->setMinimumWidth(std::min(widest + 24, 900));
}
