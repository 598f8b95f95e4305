#pragma once

#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Morvane {

// UTF-8 of a text that is valid whatever the text holds: an unpaired surrogate (a cut inside a
// pair) becomes U+FFFD, where Qt's own conversion would write '?'.
std::string toValidUtf8(QStringView text);

// Compact JSON text (no white space); bytes that are not UTF-8 become U+FFFD instead of
// making the writer throw.
std::string compactJson(const nlohmann::ordered_json &value);

// The JSON reader's failures become InvalidDataError, with the reader's own message.
nlohmann::json parseJson(std::string_view text);
nlohmann::ordered_json parseOrderedJson(std::string_view text);

// Readers that name the member in their InvalidDataError when the value has the wrong kind.
// findJsonMember gives nullptr for an absent member; both require an object.
const nlohmann::json *findJsonMember(const nlohmann::json &object, const char *name);
const nlohmann::json &requireJsonMember(const nlohmann::json &object, const char *name);
// A string member's text, JSON null giving the empty text.
QString jsonTextOrEmpty(const nlohmann::json &value, const char *name);
// A whole number that fits 32 bits.
qint32 jsonInt32(const nlohmann::json &value, const char *name);

} // namespace Morvane
