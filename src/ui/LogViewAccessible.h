#pragma once

#include <QAccessibleWidget>

class LogView;

// What assistive technology reads from a log view: the lines as one read-only text,
// with the mouse selection and the geometry of every character. Everything is
// computed from the view's lines when asked, so the log costs nothing extra while no
// reader is attached.
class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogViewAccessible(LogView* view);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    struct Span {
        int start = -1;
        int end = -1;
    };
    LogView* view() const;
    Span spanAt(int offset, QAccessible::TextBoundaryType type) const;
    Span lineSpan(int offset, bool wrappedRow) const;
    QString textOf(Span span, int* startOffset, int* endOffset) const;
};

// Makes every LogView answer with a LogViewAccessible; safe to call more than once.
void installLogViewAccessibility();

// Where the views send their notices of new text and selection: the platform's bridge,
// and only while it is active, so nobody pays for notices nobody hears. A test, whose
// platform has no bridge to activate, installs its own receiver (nullptr puts the
// bridge back).
using LogViewNoticeSink = void (*)(QAccessibleEvent* event);
void setLogViewNoticeSink(LogViewNoticeSink sink);
bool logViewNoticesWanted();
void sendLogViewNotice(QAccessibleEvent* event);
