#pragma once

#include "eBooleanValue.h"
#include "eKeyword.h"
#include "eSystemFunction.h"
#include "eTokenType.h"

#include <QString>

#include <variant>

namespace Morvane {

// String for identifiers, string literals and operators; double for decimal literals;
// qint64 for &H literals; an enumerator for Booleans, keywords and system functions.
using TokenValue = std::variant<QString, double, qint64, eBooleanValue, eKeyword, eSystemFunction>;

struct Token {
    eTokenType Type = eTokenType::Identifier;
    TokenValue Value;
    int Offset = 0;

    bool operator==(const Token &) const = default;

    bool isOperator(QStringView text) const {
        return Type == eTokenType::Operator && std::get<QString>(Value) == text;
    }
    bool isKeyword(eKeyword keyword) const {
        return Type == eTokenType::Keyword && std::get<eKeyword>(Value) == keyword;
    }
    const QString &text() const { return std::get<QString>(Value); }

    QString toString() const;
};

size_t qHash(const Token &token, size_t seed = 0);

// How messages quote a token value: strings unchanged, enumerators by member name,
// numbers in their shortest decimal form.
QString tokenValueText(const TokenValue &value);

} // namespace Morvane
