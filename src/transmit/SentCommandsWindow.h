#pragma once

#include <QDialog>
#include <QStringList>
#include <QTimer>

class QCheckBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The list of sent commands: one line per send, emptied when it would hold more
// than kMaxLines; the bar shows how full it is. Hidden, not destroyed, on close.
// Lines are shown at the next pass of the event loop, all that came meanwhile in one edit:
// a file sent at line speed puts thousands of lines a second here.
class SentCommandsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SentCommandsWindow(QWidget* parent = nullptr);

    static constexpr int kMaxLines = 500;

    // Shown, or raised when it is already, with "Show send mode" as stored.
    void showWindow(bool showSendMode);
    void addLine(const QString& line);
    // The list takes the main log's colours (Base and Text) and font.
    void takeLook(const QPalette& palette, const QFont& font);
    // Lines shown, not counting those that wait for the next pass of the event loop.
    int lineCount() const;

    void WindowLogChange();
    void ClrButtonClick();

    QPlainTextEdit* WindowLog = nullptr;
    QPushButton* ClrButton = nullptr;
    QCheckBox* ChMode = nullptr;
    QProgressBar* pbFlow = nullptr;

signals:
    // The window was closed (by its title bar or Esc).
    void FormClose();
    // The user clicked "Show send mode".
    void showSendModeClicked(bool checked);

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCanResize(const QSize& size);
    void showPending();

    QStringList m_pending;
    QTimer m_showSoon;
};
