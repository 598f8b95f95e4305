/*
 * Gives a logical line its printed form and its hash, both covering all four fields.
 */
#include "SourceLine.h"

#include <QHash>

namespace Morvane {

// A missing list gives a null string, an empty one "[]".
static QString tokenListText(const std::shared_ptr<const std::vector<Token>> &tokens) {
    if (!tokens)
        return QString();
    QString text = QStringLiteral("[");
    for (const Token &token : *tokens) {
        if (text.size() > 1)
            text += QStringLiteral(", ");
        text += token.toString();
    }
    return text + u']';
}

QString SourceLine::toString() const {
    return QStringLiteral("SourceLine { FileName = ") + FileName +
           QStringLiteral(", LineNumber = ") + QString::number(LineNumber) +
           QStringLiteral(", Text = ") + Text + QStringLiteral(", Tokens = ") +
           tokenListText(Tokens) + QStringLiteral(" }");
}

// Hashes the token list's address because equality compares the pointer, so equal tokens in two
// lists make different lines.
size_t qHash(const SourceLine &line, size_t seed) {
    return qHashMulti(seed, line.FileName, line.LineNumber, line.Text, line.Tokens.get());
}

} // namespace Morvane
