// Spelling of identifiers, literals, C types and debugger names in generated C.
// Each concatenation below builds its text in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "CEmitterState.h"

#include "CReservedNames.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Morvane {

namespace {

bool isIdentifierStart(QChar c) {
    return c == u'_' || c.isLetter();
}

bool isIdentifierPart(QChar c) {
    return c == u'_' || c.isLetter() || c.isDigit();
}

// The shortest round-trip digits of a double, in exponent form outside 0.0001 <= |value| <
// 1E+15: a whole number then never becomes a C integer constant too large for long long.
QString cDoubleText(double value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("(0.0 / 0.0)")
               : value > 0       ? QStringLiteral("(1.0 / 0.0)")
                                 : QStringLiteral("(-1.0 / 0.0)");
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const QByteArray text(buffer, int(result.ptr - buffer));
    const qsizetype exponentAt = text.indexOf('e');
    const bool negative = text.startsWith('-');
    QByteArray digits = text.mid(negative ? 1 : 0, exponentAt - (negative ? 1 : 0));
    digits.replace(".", "");
    const int exponent = std::atoi(text.constData() + exponentAt + 1);

    QByteArray out = negative ? QByteArray("-") : QByteArray();
    if (exponent >= 15 || exponent < -4) {
        out += digits.left(1);
        if (digits.size() > 1)
            out += '.' + digits.mid(1);
        out += exponent < 0 ? "E-" : "E+";
        const QByteArray magnitude = QByteArray::number(std::abs(exponent));
        out += magnitude.size() < 2 ? '0' + magnitude : magnitude;
    } else if (exponent >= 0) {
        const qsizetype integerDigits = exponent + 1;
        if (digits.size() <= integerDigits) {
            out += digits + QByteArray(integerDigits - digits.size(), '0');
        } else {
            out += digits.left(integerDigits) + '.' + digits.mid(integerDigits);
        }
    } else {
        out += "0." + QByteArray(-exponent - 1, '0') + digits;
    }
    return QString::fromLatin1(out);
}

// Whole numbers below 1E+15, most literals, are their digits.
void appendCDouble(QString &out, double value) {
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        out += Decimal(qint64(value)).view();
    else
        out += cDoubleText(value);
}

} // namespace

QString CEmitter::State::SanitizeIdentifier(const QString &name, bool prefixLibraryNames) {
    const bool isPlain = !name.isEmpty() && isIdentifierStart(name.front()) &&
                         std::all_of(name.cbegin(), name.cend(), [](QChar c) {
                             return c.unicode() < 0x80 && isIdentifierPart(c);
                         });
    QString identifier;
    if (isPlain) {
        identifier = name;
    } else {
        if (QStringView(name).trimmed().isEmpty())
            return QStringLiteral("mv_generated");
        const QStringView prefix = isIdentifierStart(name.front()) ? u"" : u"mv_";
        identifier.resize(prefix.size() + name.size());
        QChar *out = std::copy(prefix.cbegin(), prefix.cend(), identifier.data());
        for (QChar c : name)
            *out++ = isIdentifierPart(c) ? c : QChar(u'_');
    }
    if (isCKeyword(identifier) || (prefixLibraryNames && isCLibraryName(identifier)))
        identifier.prepend(QStringLiteral("mv_"));
    return identifier;
}

QString CEmitter::State::EscapeString(const QString &text) {
    const bool isPlain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c == u'\\' || c == u'"' || c == u'?' || c.unicode() == 0x7F;
    });
    if (isPlain)
        return text;
    QString escaped;
    escaped.reserve(text.size() + 2);
    QChar previous;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'"':
            escaped += QStringLiteral("\\\"");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        case u'?':
            // C17 reads "??!" as a trigraph.
            escaped += previous == u'?' ? QStringLiteral("\\?") : QStringLiteral("?");
            break;
        default:
            if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F) {
                escaped += u'\\' + QString::number(c.unicode(), 8).rightJustified(3, u'0');
            } else {
                escaped += c;
            }
        }
        previous = c;
    }
    return escaped;
}

QString CEmitter::State::EscapeComment(QStringView text) {
    QString escaped = text.toString();
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\r', QStringLiteral("\\r"));
    escaped.replace(u'\n', QStringLiteral("\\n"));
    escaped.replace(QStringLiteral("*/"), QStringLiteral("*\\/"));
    return escaped;
}

QString CEmitter::State::EmitLiteral(const LiteralValue &value) {
    QString text;
    EmitLiteral(text, value);
    return text;
}

void CEmitter::State::EmitLiteral(QString &out, const LiteralValue &value) {
    if (const bool *boolean = std::get_if<bool>(&value))
        out += *boolean ? QStringView(u"true") : QStringView(u"false");
    else if (const double *number = std::get_if<double>(&value))
        appendCDouble(out, *number);
    else if (const qint64 *integer = std::get_if<qint64>(&value))
        out += Decimal(*integer).view();
    else if (const QString *text = std::get_if<QString>(&value))
        EmitLiteral(out, *text);
    else
        out += u'0';
}

void CEmitter::State::EmitLiteral(QString &out, const QString &text) {
    out += u'"' % EscapeString(text) % u'"';
}

QString CEmitter::State::MapType(eSemanticType type,
                                 const std::optional<QString> &userDefinedTypeName) {
    switch (type) {
    case eSemanticType::Boolean:
        return QStringLiteral("bool");
    case eSemanticType::Enum:
    case eSemanticType::Integer:
        return QStringLiteral("long long");
    case eSemanticType::Float:
        return QStringLiteral("float");
    case eSemanticType::String:
        return QStringLiteral("const char*");
    case eSemanticType::UserDefined:
        return SanitizeIdentifier(userDefinedTypeName ? *userDefinedTypeName
                                                      : QStringLiteral("AnonymousType")) +
               u'*';
    case eSemanticType::Void:
        return QStringLiteral("void");
    default:
        return QStringLiteral("double");
    }
}

QString CEmitter::State::declaredTypeName(const QString &name) const {
    const QString *declared = m_typeSpellings.find(name);
    return declared ? *declared : name;
}

std::optional<QString> CEmitter::State::declaredTypeName(const std::optional<QString> &name) const {
    if (!name)
        return name;
    return declaredTypeName(*name);
}

QString CEmitter::State::cTypeOf(eSemanticType type,
                                 const std::optional<QString> &userDefinedTypeName) const {
    if (type != eSemanticType::UserDefined)
        return MapType(type, std::nullopt);
    return MapType(type, declaredTypeName(userDefinedTypeName));
}

QString CEmitter::State::MapConstantType(eSemanticType type,
                                         const std::optional<QString> &userDefinedTypeName) {
    if (type == eSemanticType::String)
        return QStringLiteral("const char*");
    return QStringLiteral("const ") + MapType(type, userDefinedTypeName);
}

QString CEmitter::State::GetDefaultValueExpression(eSemanticType type,
                                                   const std::optional<QString> &) {
    switch (type) {
    case eSemanticType::Boolean:
        return QStringLiteral("false");
    case eSemanticType::Enum:
    case eSemanticType::Integer:
        return QStringLiteral("0");
    case eSemanticType::Float:
        return QStringLiteral("0.0f");
    case eSemanticType::String:
        return QStringLiteral("\"\"");
    case eSemanticType::UserDefined:
        return QStringLiteral("NULL");
    default:
        return QStringLiteral("0.0");
    }
}

QString CEmitter::State::GetSystemFunctionName(eSystemFunction function) {
    if (function == eSystemFunction::Free)
        return QStringLiteral("MorvaneRuntime_FreeObject");
    // Spelled once: a program calls the same few functions on most lines.
    static const std::array<QString, SystemFunctionCount> names = [] {
        std::array<QString, SystemFunctionCount> spelled;
        for (int i = 0; i < SystemFunctionCount; ++i)
            spelled[std::size_t(i)] = QStringLiteral("MorvaneRuntime_") +
                                      SanitizeIdentifier(toString(eSystemFunction(i)), false);
        return spelled;
    }();
    const int index = int(function);
    if (index >= 0 && index < SystemFunctionCount)
        return names[std::size_t(index)];
    return QStringLiteral("MorvaneRuntime_") + SanitizeIdentifier(toString(function), false);
}

QString CEmitter::State::GetDebugRegisterFunctionName(eSemanticType type) {
    switch (type) {
    case eSemanticType::Boolean:
        return QStringLiteral("MorvaneRuntime_DebugRegisterBoolean");
    case eSemanticType::Enum:
    case eSemanticType::Integer:
        return QStringLiteral("MorvaneRuntime_DebugRegisterInteger");
    case eSemanticType::Float:
        return QStringLiteral("MorvaneRuntime_DebugRegisterFloat");
    case eSemanticType::String:
        return QStringLiteral("MorvaneRuntime_DebugRegisterString");
    default:
        return QStringLiteral("MorvaneRuntime_DebugRegisterDouble");
    }
}

QString CEmitter::State::GetDebugValueTypeName(eSemanticType type) {
    switch (type) {
    case eSemanticType::Boolean:
        return QStringLiteral("MORVANE_DEBUG_VALUE_BOOLEAN");
    case eSemanticType::Enum:
    case eSemanticType::Integer:
        return QStringLiteral("MORVANE_DEBUG_VALUE_INTEGER");
    case eSemanticType::Float:
        return QStringLiteral("MORVANE_DEBUG_VALUE_FLOAT");
    case eSemanticType::String:
        return QStringLiteral("MORVANE_DEBUG_VALUE_STRING");
    case eSemanticType::UserDefined:
        return QStringLiteral("MORVANE_DEBUG_VALUE_OBJECT");
    default:
        return QStringLiteral("MORVANE_DEBUG_VALUE_DOUBLE");
    }
}

QString CEmitter::State::GetDebugTypeDescriptorName(const QString &typeName) {
    return QStringLiteral("MorvaneDebugType_") + SanitizeIdentifier(typeName);
}

} // namespace Morvane
