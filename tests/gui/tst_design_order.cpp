// Every control of the main window keeps its parent, place, size, visibility, stacking and
// tab order, whichever part of the program builds it. The expected picture is a file; a
// deliberate change of the window writes it anew with PARVELO_WRITE_DESIGN=1.
#include "GuiTestKit.h"

#include <QFile>
#include <QtTest>

namespace {

QString describe(const QWidget* w) {
    const QRect g = w->geometry();
    return QStringLiteral("%1 %2 in %3 at %4,%5 %6x%7%8")
               .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                    w->parentWidget() ? w->parentWidget()->objectName() : QStringLiteral("-"))
               .arg(g.x())
               .arg(g.y())
               .arg(g.width())
               .arg(g.height())
               .arg(w->isVisibleTo(w->window()) ? QString() : QStringLiteral(" hidden"))
           // The caption and the hint, which the user reads.
           + QStringLiteral(" \"%1\" hint \"%2\"")
                 .arg(w->objectName() == QLatin1String("TextTime") ? QStringLiteral("clock")
                                                                   : w->property("text").toString(),
                      w->toolTip())
                 .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

// The controls that Tab reaches, in its order; every control with its parent, place, size,
// caption and hint; and for each frame its children from the bottom of the stack to the top.
QStringList picture(QWidget* window) {
    QStringList tabOrder{QStringLiteral("# tab order")};
    QStringList controls;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (w->objectName().isEmpty() || w->window() != window)
            continue;
        const bool tab = w->focusPolicy() & Qt::TabFocus;
        if (tab)
            tabOrder << w->objectName();
        controls << describe(w) + (tab ? QStringLiteral(" tab") : QString());
    }
    controls.sort();
    QStringList lines = tabOrder;
    lines << QStringLiteral("# controls") << controls;
    QList<QWidget*> frames{window};
    frames += window->findChildren<QWidget*>();
    for (QWidget* frame : frames) {
        QStringList stack;
        for (QObject* child : frame->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && !w->objectName().isEmpty() && !w->isWindow())
                stack << w->objectName();
        }
        if (stack.size() > 1 && !frame->objectName().isEmpty())
            lines << QStringLiteral("# stack of ") + frame->objectName()
                  << stack.join(QLatin1Char(' '));
    }
    return lines;
}

} // namespace

class TstDesignOrder : public QObject {
    Q_OBJECT
private slots:
    void theMainWindowIsBuiltAsDesigned() {
        RunningApp app;
        const QString expectedPath = QStringLiteral(PARVELO_DESIGN_FILE);
        const QStringList actual = picture(&app.form());
        if (qEnvironmentVariableIsSet("PARVELO_WRITE_DESIGN")) {
            QFile out(expectedPath);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write((actual.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
            return;
        }
        QFile in(expectedPath);
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(expectedPath));
        const QStringList expected =
            QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < qMin(expected.size(), actual.size()); ++i)
            QCOMPARE(actual.at(i), expected.at(i));
        QCOMPARE(actual.size(), expected.size());
    }
};

QTEST_MAIN(TstDesignOrder)
#include "tst_design_order.moc"
