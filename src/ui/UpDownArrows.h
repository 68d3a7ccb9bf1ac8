#pragma once

#include <QWidget>

class QToolButton;

// A pair of small arrow buttons whose own position means nothing: each press
// only says "up" or "down".
class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    QToolButton* upButton() const { return m_up; }

signals:
    void clicked(bool up);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
