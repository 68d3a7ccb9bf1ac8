#pragma once

#include <QComboBox>

// The port box: a combo box that says when its list is about to open and when it closed,
// so that the list can be made fresh then (and only then: nothing polls while nobody
// looks), and whose
// list shows each item's description (its Qt::ToolTipRole) beside the name.
class PortBox : public QComboBox {
    Q_OBJECT
public:
    explicit PortBox(QWidget* parent = nullptr);

    void showPopup() override;
    // Fits the open list to items that came in while it was open.
    void fitPopup();
    // The hint as it pops up: the box's own, and below it the whole text while the box is
    // too narrow for it (a network address shows only its end).
    QString hintText() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitWidth();

    QWidget* m_watchedFrame = nullptr;
    bool m_refitting = false;

signals:
    void popupAboutToShow();
    void popupHidden();
};
