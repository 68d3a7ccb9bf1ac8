// Fails when a header that other folders include offers more than a panel's worth of
// widgets to every class: the main window's controls once lived in one struct that every
// part of the program reached into. A panel keeps its controls to itself and the presenters
// of its own folder.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <cstdio>

namespace {

// The port bar, the largest panel, has 23 controls.
constexpr int kPanelsWorth = 24;

struct Offer {
    QString type;
    int widgets = 0;
};

// Widget pointers that a header's classes and structs declare where anyone may reach them.
QList<Offer> publicWidgets(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression typeStart(
        QStringLiteral(R"(^\s*(class|struct)\s+(\w+)(\s+final)?\s*(:[^;]*)?\{?\s*$)"));
    static const QRegularExpression access(QStringLiteral(R"(^\s*(public|private|protected)\s*:)"));
    static const QString widget = QStringLiteral(R"((?:Q[A-Z]\w*|LogView|PortBox|UpDownArrows))");
    static const QRegularExpression pointer(
        QStringLiteral(R"(^\s*(?:const\s+)?%1\s*\*\s*\w+\s*(?:=\s*nullptr\s*)?;)").arg(widget));
    static const QRegularExpression array(
        QStringLiteral(R"(^\s*std::array<%1\s*\*\s*,\s*(\d+)>\s*\w+)").arg(widget));
    QList<Offer> offers;
    bool open = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (const auto m = typeStart.match(line); m.hasMatch()) {
            offers.append({m.captured(2), 0});
            open = m.captured(1) == QLatin1String("struct");
        } else if (const auto m = access.match(line); m.hasMatch()) {
            open = m.captured(1) == QLatin1String("public");
        } else if (open && !offers.isEmpty()) {
            if (pointer.match(line).hasMatch())
                ++offers.last().widgets;
            else if (const auto a = array.match(line); a.hasMatch())
                offers.last().widgets += a.captured(1).toInt();
        }
    }
    return offers;
}

// The headers ("folder/Name.h") that a file of another folder includes.
QSet<QString> includedAcrossFolders(const QDir& root) {
    static const QRegularExpression include(
        QStringLiteral(R"re(^\s*#include\s+"((\w+)/\w+\.h)")re"));
    QSet<QString> headers;
    QDirIterator it(root.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString folder = root.relativeFilePath(path).section(QLatin1Char('/'), 0, 0);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const auto m = include.match(in.readLine());
            if (m.hasMatch() && m.captured(2) != folder)
                headers.insert(m.captured(1));
        }
    }
    return headers;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR\n", argv[0]);
        return 2;
    }
    const QDir root(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    const QSet<QString> shared = includedAcrossFolders(root);
    int failures = 0;
    QDirIterator it(root.path(), {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!shared.contains(root.relativeFilePath(path)))
            continue;
        for (const Offer& offer : publicWidgets(path)) {
            if (offer.widgets > kPanelsWorth) {
                std::fprintf(stderr, "%s: %s offers %d widgets to every class (at most %d)\n",
                             qPrintable(path), qPrintable(offer.type), offer.widgets, kPanelsWorth);
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
