/*
 * Converts between Qt text and JSON values, reporting unusable input as InvalidDataError. Both
 * parsing functions share one template, which translates the library's exceptions. The member
 * readers work in steps: requireJsonMember looks a member up through findJsonMember, and the value
 * found can go to jsonTextOrEmpty or jsonInt32, which check its kind before converting it.
 */
#include "AssistantJson.h"

#include "support/Errors.h"

#include <limits>

namespace Morvane {

namespace {

// A surrogate counts as paired only with its partner directly beside it; the tests for the text's
// ends come first, so no unit outside the text is read.
bool isLoneSurrogate(QStringView text, qsizetype index) {
    const QChar unit = text[index];
    if (unit.isHighSurrogate())
        return index + 1 == text.size() || !text[index + 1].isLowSurrogate();
    if (unit.isLowSurrogate())
        return index == 0 || !text[index - 1].isHighSurrogate();
    return false;
}

QString memberName(const char *name) {
    return QStringLiteral("'") + QString::fromUtf8(name) + QStringLiteral("'");
}

template <typename Json>
Json parse(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception &error) {
        throw InvalidDataError(QString::fromUtf8(error.what()));
    }
}

} // namespace

std::string toValidUtf8(QStringView text) {
    QString repaired = text.toString();
    // One unit replaces one unit, so an index means the same place in the text and in the repaired
    // copy.
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (isLoneSurrogate(text, index))
            repaired[index] = QChar::ReplacementCharacter;
    }
    return repaired.toStdString();
}

std::string compactJson(const nlohmann::ordered_json &value) {
    // An indent of -1 keeps the output on one line, and false leaves non-ASCII characters
    // unescaped.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::json parseJson(std::string_view text) {
    return parse<nlohmann::json>(text);
}

nlohmann::ordered_json parseOrderedJson(std::string_view text) {
    return parse<nlohmann::ordered_json>(text);
}

const nlohmann::json *findJsonMember(const nlohmann::json &object, const char *name) {
    if (!object.is_object())
        throw InvalidDataError(QStringLiteral("The JSON value holding ") + memberName(name) +
                               QStringLiteral(" is not an object."));
    const auto member = object.find(name);
    // The pointer leads into object, so it lasts no longer than that value. A member holding JSON
    // null is present and gives a pointer, not nullptr.
    return member == object.end() ? nullptr : &*member;
}

const nlohmann::json &requireJsonMember(const nlohmann::json &object, const char *name) {
    const nlohmann::json *member = findJsonMember(object, name);
    if (!member)
        throw InvalidDataError(QStringLiteral("The JSON member ") + memberName(name) +
                               QStringLiteral(" is missing."));
    return *member;
}

QString jsonTextOrEmpty(const nlohmann::json &value, const char *name) {
    if (value.is_null())
        return QString();
    if (!value.is_string())
        throw InvalidDataError(QStringLiteral("The JSON member ") + memberName(name) +
                               QStringLiteral(" is not a string."));
    return QString::fromStdString(value.get_ref<const std::string &>());
}

qint32 jsonInt32(const nlohmann::json &value, const char *name) {
    bool fits = false;
    // Unsigned values are tested first because is_number_integer() is true for them too:
    // 18446744073709551615 read as qint64 would become -1 and seem to fit. A number such as 5.0 is
    // stored as floating point, matches neither branch and is refused.
    if (value.is_number_unsigned())
        fits = value.get<quint64>() <= quint64(std::numeric_limits<qint32>::max());
    else if (value.is_number_integer())
        fits = value.get<qint64>() >= std::numeric_limits<qint32>::min() &&
               value.get<qint64>() <= std::numeric_limits<qint32>::max();
    if (!fits)
        throw InvalidDataError(QStringLiteral("The JSON member ") + memberName(name) +
                               QStringLiteral(" is not a whole number of 32 bits."));
    return qint32(value.get<qint64>());
}

} // namespace Morvane
