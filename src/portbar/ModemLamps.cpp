/*
 * Builds four boxed, centred labels for the modem input lines and one wider label for the line
 * error counts. Lamp i sits at left + 36·i and is 32 wide, so neighbours are 4 pixels apart and
 * the error label starts at left + 144. The labels are kept for the class's friend to change.
 */
#include "portbar/ModemLamps.h"

#include "ui/WidgetFactory.h"

#include <QLabel>

ModemLamps::ModemLamps(QWidget* parent, int left, int top) : QObject(parent) {
    const char* lines[] = {"CTS", "DSR", "DCD", "RI"};
    for (size_t i = 0; i < m_lamps.size(); ++i) {
        const QByteArray name = QByteArray("Lamp") + lines[i];
        QLabel* lamp = placeText<QLabel>(parent, name.constData(), QString::fromLatin1(lines[i]),
                                         QRect(left + 36 * int(i), top, 32, 16));
        lamp->setAlignment(Qt::AlignCenter);
        lamp->setFrameShape(QFrame::Box);
        lamp->setAccessibleName(QString::fromLatin1(lines[i]));
        m_lamps[i] = lamp;
    }
    m_errors = placeText<QLabel>(parent, "LineErrors", QStringLiteral("F0 P0 O0 B0"),
                                 QRect(left + 36 * int(m_lamps.size()), top, 80, 16));
    m_errors->setAccessibleName(QStringLiteral("Line errors"));
}
