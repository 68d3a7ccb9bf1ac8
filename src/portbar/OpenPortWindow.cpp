/*
 * A fixed-size dialog tells the user that the port is closed. It shows a picture painted once at
 * construction and one button that asks for the port to be opened. A click emits openPortRequested
 * before accept(). Each showing places the dialog again through centreOnScreen.
 */
#include "portbar/OpenPortWindow.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "ui/WidgetFactory.h"

namespace {

// Drawn rather than shipped, so the picture always matches the window's size.
QPixmap openPortPicture(QSize size) {
    // The pixmap's content is undefined until the gradient fill below covers the whole of it.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs vertically, from the light colour at the top to the darker one at the
    // bottom edge.
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(255, 244, 214));
    sky.setColorAt(1, QColor(255, 210, 160));
    p.fillRect(pixmap.rect(), sky);

    // A serial plug with its nine pins, waiting for its socket.
    p.setPen(QPen(QColor(60, 60, 60), 4));
    p.setBrush(QColor(170, 180, 190));
    // The trapezoid is 220 pixels wide at the top and 180 at the bottom, which gives the plug its
    // tapered shell.
    const QPolygon plug({{80, 200}, {300, 200}, {280, 300}, {100, 300}});
    p.drawPolygon(plug);
    p.setBrush(QColor(240, 200, 60));
    // Five pins at x 110 to 270 in the upper row and four at x 130 to 250 below, offset by half
    // the 40-pixel pitch, make the nine.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPoint(110 + i * 40, 230), 9, 9);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPoint(130 + i * 40, 270), 9, 9);
    p.setPen(QPen(QColor(60, 60, 60), 10));
    p.drawLine(190, 300, 190, 380);
    // Qt counts arc angles in sixteenths of a degree, so this draws the quarter from 9 o'clock
    // round to 6 o'clock of the 200×120 ellipse.
    p.drawArc(QRect(190, 340, 200, 120), 180 * 16, 90 * 16);

    p.setPen(QPen(QColor(200, 40, 30), 6, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // The dashed rounded box right of the plug stands for the empty socket.
    p.drawRoundedRect(QRect(330, 190, 140, 120), 12, 12);

    p.setPen(QColor(140, 20, 20));
    QFont title(QStringLiteral("DejaVu Sans"), 26, QFont::Bold);
    p.setFont(title);
    // The title is centred across the picture's full width near the top.
    p.drawText(QRect(0, 30, size.width(), 60), Qt::AlignCenter, QStringLiteral("Порт закрыт!"));
    QFont body(QStringLiteral("DejaVu Sans"), 15);
    p.setFont(body);
    p.setPen(QColor(40, 40, 40));
    p.drawText(
        QRect(20, 90, size.width() - 40, 90), Qt::AlignCenter | Qt::TextWordWrap,
        QStringLiteral("Чтобы отправить данные, откройте порт:\nвыберите его и нажмите «Connect»"));
    // The last hint fills the lower right of the picture, from x 300 to 20 pixels short of the
    // right edge.
    p.drawText(QRect(300, 400, size.width() - 320, 80), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("или нажмите «OpenPort» здесь"));
    return pixmap;
}

} // namespace

OpenPortWindow::OpenPortWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TOpenPortError"));
    setWindowTitle(QStringLiteral("OpenPortError"));
    // CustomizeWindowHint drops the default decorations, so only the title and the close button
    // remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The window is a few pixels larger than the 599×499 picture label placed at its top-left
    // corner.
    setFixedSize(603, 519);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(0, 0, 599, 499);
    picture->setPixmap(openPortPicture(QSize(599, 499)));

    Button1 = new QPushButton(QStringLiteral("OpenPort"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(492, 284, 61, 45);
    connect(Button1, &QPushButton::clicked, this, &OpenPortWindow::Button1Click);
}

// A dialog opens over its parent by default; this one belongs in the middle of the screen
// the main window is on.
void OpenPortWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
}

void OpenPortWindow::Button1Click() {
    // The request is emitted first, and then the dialog closes with an accepted result.
    emit openPortRequested();
    accept();
}
