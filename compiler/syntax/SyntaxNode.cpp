/*
 * Builds the one-line text form of nodes and the default text of literal values. A node's text
 * joins its visited members as name and value pairs, and a member that is itself a node is
 * expanded in place through the same method. Literal values are first turned into member values,
 * with numbers and truth values already formatted, so the text form and the dump show them alike.
 */
#include "SyntaxNode.h"

#include "SyntaxRecord.h"

#include <QLocale>

#include <charconv>
#include <string_view>

namespace Morvane {

// Lists show their size, not their elements: they take part in equality by identity only.
static QString memberText(const SyntaxMemberValue &value) {
    // An absent member yields empty text, so nothing follows its equals sign.
    return std::visit(
        [](const auto &v) -> QString {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<V, const SyntaxNode *>)
                return v->toString();
            else if constexpr (std::is_same_v<V, QString>)
                return v;
            else if constexpr (std::is_same_v<V, SyntaxListView>)
                return QStringLiteral("List(") + QString::number(v.size()) + u')';
            else
                return v.text;
        },
        value);
}

QString SyntaxNode::toString() const {
    QString text = Morvane::toString(kind()) + QStringLiteral(" { ");
    bool first = true;
    visitMembers([&](const char *name, const SyntaxMemberValue &value) {
        if (!first)
            text += QStringLiteral(", ");
        first = false;
        text += QLatin1StringView(name) + QStringLiteral(" = ") + memberText(value);
    });
    return text + QStringLiteral(" }");
}

// Shortest round-trip digits; plain notation for decimal exponents from -4 to 14, else
// "1E+15" and "1E-05"; separator and sign of the current locale.
QString syntaxNumberText(double value) {
    char buffer[64];
    // The scientific form is made first because it reveals the decimal exponent that decides the
    // notation.
    const auto scientific =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, std::size_t(scientific.ptr - buffer));
    QString number;
    const std::size_t mark = text.find('e');
    int exponent = 0;
    // from_chars rejects a leading plus but accepts a minus, so only the plus is skipped: "1e+15"
    // is parsed from "15", "1e-05" from "-05". Infinity and NaN have no 'e' and go on to the fixed
    // branch.
    if (mark != std::string_view::npos)
        std::from_chars(text.data() + mark + (text[mark + 1] == '+' ? 2 : 1),
                        text.data() + text.size(), exponent);
    if (mark != std::string_view::npos && (exponent < -4 || exponent >= 15)) {
        // The sign is written separately, so the padding counts digits only: 5 becomes "05", while
        // 100 stays as it is.
        number = QString::fromLatin1(text.data(), qsizetype(mark)) + u'E' +
                 (exponent < 0 ? u'-' : u'+') +
                 QString::number(std::abs(exponent)).rightJustified(2, u'0');
    } else {
        // This overwrites the buffer that text looks into, so text must not be read from here on.
        const auto fixed =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        number = QString::fromLatin1(buffer, fixed.ptr - buffer);
    }
    const QLocale locale;
    // Replacing the minus changes both the number's own sign and that of a negative exponent.
    return number.replace(u'.', locale.decimalPoint()).replace(u'-', locale.negativeSign());
}

QString syntaxBooleanText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

SyntaxMemberValue syntaxMemberValue(const LiteralValue &value) {
    return std::visit(
        [](const auto &v) -> SyntaxMemberValue {
            using V = std::decay_t<decltype(v)>;
            // A string stays a QString, which is what makes the dump quote it; the other literals
            // become scalar text. The last branch takes whatever type remains, so a new
            // alternative convertible to bool would print as True or False unless it gets its own
            // branch.
            if constexpr (std::is_same_v<V, QString>)
                return v;
            else if constexpr (std::is_same_v<V, double>)
                return SyntaxScalarText{syntaxNumberText(v)};
            else if constexpr (std::is_same_v<V, qint64>)
                return SyntaxScalarText{QString::number(v)};
            else
                return SyntaxScalarText{syntaxBooleanText(v)};
        },
        value);
}

} // namespace Morvane
