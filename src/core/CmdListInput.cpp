/*
 * Applies the edit lines' key rules and parses whole numbers, ignoring spaces around them.
 */
#include "CmdListInput.h"

namespace CmdListInput {

bool acceptsDigitKey(qsizetype length, QChar key, int maxLengthBefore) {
    if (key >= u'0' && key <= u'9')
        return length <= maxLengthBefore;
    return key == u'\b';
}

std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString notAWholeNumber(const QString& text) {
    return QStringLiteral("\"%1\" is not a whole number").arg(text);
}

bool editLineAcceptsKey(qsizetype length, QChar key) {
    return length <= kEditLineMax || key == u'\b' || key == u'.';
}

} // namespace CmdListInput
