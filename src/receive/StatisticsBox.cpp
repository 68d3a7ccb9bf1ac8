/*
 * Places the five widgets of the statistics panel at fixed positions on the given panel, each with
 * a tooltip. The numbers are written and the reset button is handled by Receiver, which reaches
 * the widgets through friendship.
 */
#include "receive/StatisticsBox.h"

#include "ui/WidgetFactory.h"

#include <QLabel>
#include <QPushButton>

StatisticsBox::StatisticsBox(QWidget* panel) : QObject(panel) {
    // These starting captions stay until Receiver writes the session's values into the labels.
    LSend = placeText<QLabel>(panel, "LSend", "Send: 0", QRect(6, 6, 120, 17),
                              "Число отправленных пакетов с учётом настроек фильтра");
    LRead = placeText<QLabel>(panel, "LRead", "Read: 0", QRect(6, 24, 120, 17),
                              "Число принятых пакетов с учётом настроек фильтра");
    MinTimeWait = placeText<QLabel>(panel, "MinTimeWait", "MIN_T_W:  NA", QRect(130, 6, 124, 17),
                                    "Минимальное время между принятыми пакетами");
    MaxTimeWait = placeText<QLabel>(panel, "MaxTimeWait", "MAX_T_W: NA", QRect(130, 24, 124, 17),
                                    "Максимальное время между принятыми пакетами");
    // A clicked signal from this button is handled by Receiver, which resets the session's
    // statistics.
    BTClrStat = placeText<QPushButton>(panel, "BTClrStat", "R", QRect(232, 44, 22, 20),
                                       "Обнулить статистику");
}
