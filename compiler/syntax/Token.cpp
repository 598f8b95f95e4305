/*
 * Produces the printed form and the hash of a token. Both visit the value variant and choose the
 * treatment of the held alternative at compile time, so a new alternative must fit one of the
 * branches in each visitor.
 */
#include "Token.h"

#include "support/NumberText.h"

#include <QHash>

namespace Morvane {

QString Token::toString() const {
    return QStringLiteral("Token { Type = ") + Morvane::toString(Type) +
           QStringLiteral(", Value = ") + tokenValueText(Value) + QStringLiteral(", Offset = ") +
           QString::number(Offset) + QStringLiteral(" }");
}

size_t qHash(const Token &token, size_t seed) {
    const size_t valueHash = std::visit(
        [](const auto &v) -> size_t {
            using V = std::decay_t<decltype(v)>;
            // Enumerators are hashed through their integer value.
            if constexpr (std::is_enum_v<V>)
                return ::qHash(int(v));
            else
                return ::qHash(v);
        },
        token.Value);
    // The variant index separates alternatives whose contents hash alike, such as two enumerators
    // of different types that both convert to 1.
    return qHashMulti(seed, int(token.Type), token.Value.index(), valueHash, token.Offset);
}

QString tokenValueText(const TokenValue &value) {
    return std::visit(
        [](const auto &v) -> QString {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, QString>)
                return v;
            else if constexpr (std::is_same_v<V, double>)
                return shortestNumberText(v);
            else if constexpr (std::is_same_v<V, qint64>)
                return QString::number(v);
            else
                return Morvane::toString(v);
        },
        value);
}

} // namespace Morvane
