#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace Morvane {

// Field texts of a record's text form: strings as they are, absent values as nothing,
// enumerators by member name, nested records by their own text form, lists by a description of the
// list, not its elements.
template <typename T>
QString recordFieldText(const T &value) {
    if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("True") : QStringLiteral("False");
    else if constexpr (std::is_enum_v<T>)
        return toString(value);
    else if constexpr (requires { value.toString(); })
        return value.toString();
    else
        return QString::number(value);
}

template <typename T>
QString recordFieldText(const std::optional<T> &value) {
    return value ? recordFieldText(*value) : QString();
}

template <typename T>
QString recordFieldText(const std::shared_ptr<const std::vector<T>> &list) {
    if (!list)
        return QString();
    return QStringLiteral("List(") + QString::number(qsizetype(list->size())) + u')';
}

// Builds "Name { Field = value, ... }".
class RecordText {
public:
    explicit RecordText(const QString &recordName)
        : m_text(recordName + QStringLiteral(" {")) {}

    template <typename T>
    RecordText &field(QStringView name, const T &value) {
        m_text += m_hasFields ? QStringLiteral(", ") : QStringLiteral(" ");
        m_text += name;
        m_text += QStringLiteral(" = ");
        m_text += recordFieldText(value);
        m_hasFields = true;
        return *this;
    }

    QString toString() const { return m_text + QStringLiteral(" }"); }

private:
    QString m_text;
    bool m_hasFields = false;
};

} // namespace Morvane
