/*
 * Builds the legend's column of check boxes, one per series, each with a swatch in the canvas'
 * colour for its index. setEntries grows or shrinks that column at its end, then brings each box's
 * text and check state in line with its entry, touching them only where they differ; a user's
 * click goes out as switched(index, checked).
 */
#include "plot/PlotLegend.h"

#include "plot/PlotCanvas.h"

#include <QCheckBox>
#include <QIcon>
#include <QPixmap>
#include <QVBoxLayout>

PlotLegend::PlotLegend(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->addStretch(1);
}

QString PlotLegend::text(const Entry& entry) {
    const QString value =
        entry.last ? QString::number(*entry.last, 'g', 8) : QStringLiteral("(no value)");
    return entry.name + QStringLiteral(": ") + value;
}

void PlotLegend::setEntries(const QList<Entry>& entries) {
    // Boxes go and come only at the end, so the index each box's lambda captured keeps naming its
    // series.
    while (m_switches.size() > entries.size())
        delete m_switches.takeLast();
    while (m_switches.size() < entries.size()) {
        const int index = int(m_switches.size());
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("PlotSeries%1").arg(index + 1));
        QPixmap swatch(12, 12);
        swatch.fill(PlotCanvas::seriesColour(index));
        box->setIcon(QIcon(swatch));
        connect(box, &QCheckBox::clicked, this,
                [this, index](bool checked) { emit switched(index, checked); });
        m_layout->insertWidget(index, box);
        m_switches.append(box);
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QCheckBox* box = m_switches[i];
        const QString t = text(entries[i]);
        if (box->text() != t) {
            box->setText(t);
            box->setAccessibleName(t);
        }
        // setChecked does not emit clicked, so this update sends no switched signal back.
        if (box->isChecked() != entries[i].shown)
            box->setChecked(entries[i].shown);
    }
}
