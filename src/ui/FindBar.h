#pragma once

#include "core/TextSearch.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

// The find bar of a log window: the text, a case switch, a regular-expression switch,
// previous and next, how many matches there are and which one is shown. It only asks;
// the window it belongs to searches and answers through showCount.
class FindBar : public QFrame {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent);

    // Shown with the focus in the text, its text selected for typing over.
    void open();
    SearchQuery query() const;
    // current: 1-based, 0 when no match is shown.
    void showCount(qsizetype current, qsizetype total, const QString& error = {});
    QString countText() const;

signals:
    void queryChanged();
    void nextRequested();
    void previousRequested();
    // Esc or the close button: the bar is hidden.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeBar();

    QLineEdit* m_text;
    QToolButton* m_case;
    QToolButton* m_regex;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_count;
    QToolButton* m_close;
};
