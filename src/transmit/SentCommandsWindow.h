#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The list of sent commands: one line per send, emptied when it would hold more
// than kMaxLines; the bar shows how full it is. Hidden, not destroyed, on close.
class SentCommandsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SentCommandsWindow(QWidget* parent = nullptr);

    static constexpr int kMaxLines = 500;

    void addLine(const QString& line);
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

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCanResize(const QSize& size);
};
