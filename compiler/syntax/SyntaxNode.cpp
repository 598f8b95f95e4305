#include "SyntaxNode.h"

#include "SyntaxRecord.h"

#include <QLocale>

namespace Morvane {

// Lists show their size, not their elements: they take part in equality by identity only.
static QString memberText(const SyntaxMemberValue &value) {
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

QString syntaxNumberText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

QString syntaxBooleanText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

SyntaxMemberValue syntaxMemberValue(const LiteralValue &value) {
    return std::visit(
        [](const auto &v) -> SyntaxMemberValue {
            using V = std::decay_t<decltype(v)>;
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
