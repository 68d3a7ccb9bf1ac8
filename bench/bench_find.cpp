// Find in a full log window: a view holding 1.5 million characters of log lines (the
// window's bound), searched for plain text, for text without regard to case, and for a
// regular expression; milliseconds from the query to the counted matches, median of runs.
#include "ui/LogView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The fill stops once the counted characters reach this bound, so the last line added can carry
// the total a little past it.
constexpr qsizetype kChars = 1500000;

void fill(LogView& view) {
    qsizetype chars = 0;
    // Every 97th line (i = 0, 97, 194, …) is an error line holding "timeout" and "wifi", and all
    // the others are sensor lines, so each query below matches only the error lines.
    for (int i = 0; chars < kChars; ++i) {
        const QString line =
            i % 97 == 0 ? QStringLiteral("%1 E (%2) wifi: timeout, retrying").arg(i).arg(i * 7)
                        : QStringLiteral("%1 I (%2) sensor: t=21.%3 h=40.%4 ok")
                              .arg(i)
                              .arg(i * 7)
                              .arg(i % 10)
                              .arg(i % 7);
        view.addLine(line);
        // The + 1 counts the line break that each line adds to the view.
        chars += line.size() + 1;
    }
    view.settle();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The first argument sets the run count; a value of zero or one that is not a number gives 1
    // run, not 0.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    LogView view;
    view.resize(800, 600);
    view.show();
    fill(view);
    view.openFind();
    // The find bar's controls are looked up by object name after openFind has been called.
    auto* text = view.findChild<QLineEdit*>(QStringLiteral("FindText"));
    auto* caseSwitch = view.findChild<QToolButton*>(QStringLiteral("FindCase"));
    auto* regex = view.findChild<QToolButton*>(QStringLiteral("FindRegex"));
    struct Query {
        const char* name;
        const char* text;
        bool matchCase;
        bool regularExpression;
    };
    const Query queries[] = {
        {"plain, case", "timeout", true, false},
        {"plain, any case", "TIMEOUT", false, false},
        {"regular expression", "E \\(\\d+\\) wifi", false, true},
    };
    std::printf("find: %lld characters in %d lines\n", static_cast<long long>(kChars),
                view.blockCount());
    for (const Query& q : queries) {
        caseSwitch->setChecked(q.matchCase);
        regex->setChecked(q.regularExpression);
        std::vector<double> ms;
        for (int r = 0; r < runs; ++r) {
            // Clearing first makes the setText below a real change of text on every run, including
            // the second and later runs of the same query.
            text->clear();
            QElapsedTimer t;
            // Only the setText call is timed, so the figure is whatever search that change runs
            // before setText returns.
            t.start();
            text->setText(QString::fromLatin1(q.text));
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // After sorting, index size / 2 is the median: with 5 runs it is ms[2], the third fastest,
        // and back() is the slowest run.
        std::sort(ms.begin(), ms.end());
        std::printf("find: %-20s %6zu matches  median %.1f ms  worst %.1f ms\n", q.name,
                    view.matches().size(), ms[ms.size() / 2], ms.back());
    }
    return 0;
}
