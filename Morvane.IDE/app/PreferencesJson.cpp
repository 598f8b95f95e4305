/*
 * Reads and writes the text of the preferences file. Reading decodes the bytes, then parses them
 * under a depth limit, and turns both a syntax error and excess depth into no value. Writing
 * builds each value's JSON text first and then joins the members by hand, which fixes their order
 * and line ends. Strings, booleans, integers and nulls go through one ASCII-only writer; finite
 * fractional settings take their own shortest form.
 */
#include "PreferencesJson.h"

#include "support/NumberText.h"

#include <QStringConverter>
#include <QStringDecoder>

#include <cmath>
#include <stdexcept>

namespace Morvane {

namespace {

using nlohmann::json;

constexpr int maximumDepth = 64;

// Thrown from inside the parse callback to stop the parser at once, since returning false there
// would only discard the value and read on. It is no json::exception, so it needs its own catch.
class TooDeeplyNested : public std::runtime_error {
public:
    TooDeeplyNested()
        : std::runtime_error("nested too deeply") {}
};

QString decodeText(const QByteArray &bytes) {
    const auto encoding = QStringConverter::encodingForData(bytes);
    // The decoder drops a leading byte-order mark, which the parser would otherwise meet as text.
    // Malformed sequences become replacement characters instead of failing here.
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

// Every character outside printable ASCII as a \u escape. The JSON writer escapes all
// non-ASCII characters that way but writes its short forms for some control characters
// and DEL unescaped, so those are redone.
QByteArray asciiJson(const json &value) {
    const std::string text = value.dump(-1, ' ', true);
    QByteArray ascii;
    ascii.reserve(qsizetype(text.size()));
    static const char hexDigits[] = "0123456789abcdef";
    const auto appendEscape = [&ascii](unsigned char code) {
        ascii += "\\u00";
        ascii += hexDigits[code >> 4];
        ascii += hexDigits[code & 0xf];
    };
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char character = text[index];
        if (character == '\x7f') {
            appendEscape(0x7f);
        } else if (character == '\\' && index + 1 < text.size()) {
            // The backslash and the character after it are consumed as a pair. An escaped
            // backslash followed by a plain n is thus copied as it stands, and the n is not
            // mistaken for a line feed escape.
            const char escaped = text[++index];
            switch (escaped) {
            case 'b':
                appendEscape('\b');
                break;
            case 'f':
                appendEscape('\f');
                break;
            case 'n':
                appendEscape('\n');
                break;
            case 'r':
                appendEscape('\r');
                break;
            case 't':
                appendEscape('\t');
                break;
            default:
                ascii += '\\';
                ascii += escaped;
            }
        } else {
            ascii += character;
        }
    }
    return ascii;
}

QByteArray textValue(const std::optional<QString> &text) {
    return text ? asciiJson(text->toStdString()) : asciiJson(nullptr);
}

// The shortest text that reads back to the same value, so 14 is written 14.
QByteArray numberValue(const std::optional<double> &number) {
    // JSON has no form for NaN or infinity, so both are written as null, like a missing number.
    if (!number || !std::isfinite(*number))
        return asciiJson(nullptr);
    return shortestNumberText(*number).toLatin1();
}

QByteArray flavorValue(const std::optional<CatppuccinThemeFlavor> &flavor) {
    return flavor ? asciiJson(toString(*flavor).toStdString()) : asciiJson(nullptr);
}

} // namespace

std::optional<json> parsePreferencesJson(const QByteArray &bytes) {
    // The outermost container opens at depth 0. The 64th opens at depth 63 and passes (63 + 1 =
    // 64); the 65th opens at depth 64 and throws, before the nesting can grow further.
    const json::parser_callback_t limitDepth = [](int depth, json::parse_event_t event, json &) {
        const bool opens =
            event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        // The depth counts the containers around the one that opens.
        if (opens && depth + 1 > maximumDepth)
            throw TooDeeplyNested();
        return true;
    };
    try {
        return json::parse(decodeText(bytes).toStdString(), limitDepth);
    } catch (const json::exception &) {
        return std::nullopt;
    } catch (const TooDeeplyNested &) {
        return std::nullopt;
    }
}

QByteArray preferencesFileText(const UserPreferences &preferences,
                               const std::optional<QString> &tokenForm) {
    // An array keeps the members in the order written here, where a json object would sort its
    // keys by name. Moving an entry changes the file's layout.
    const std::pair<const char *, QByteArray> members[] = {
        {"ToolchainPath", textValue(preferences.ToolchainPath)},
        {"SaveOnRun", asciiJson(preferences.SaveOnRun)},
        {"TrimTrailingSpacesOnSave", asciiJson(preferences.TrimTrailingSpacesOnSave)},
        {"ThemeFlavor", flavorValue(preferences.ThemeFlavor)},
        {"EditorFontFamily", textValue(preferences.EditorFontFamily)},
        {"EditorFontSize", numberValue(preferences.EditorFontSize)},
        {"ShowLineNumbers", asciiJson(preferences.ShowLineNumbers)},
        {"ShowScopeGuides", asciiJson(preferences.ShowScopeGuides)},
        {"ShowRoutineSeparators", asciiJson(preferences.ShowRoutineSeparators)},
        {"AutoIndent", asciiJson(preferences.AutoIndent)},
        {"AutoCloseControlBlocks", asciiJson(preferences.AutoCloseControlBlocks)},
        {"UseTabs", asciiJson(preferences.UseTabs)},
        {"IndentSize", asciiJson(preferences.IndentSize)},
        {"AssistantAgentMode", asciiJson(preferences.AssistantAgentMode)},
        {"AssistantAllowEdits", asciiJson(preferences.AssistantAllowEdits)},
        {"AssistantAllowCommands", asciiJson(preferences.AssistantAllowCommands)},
        {"AssistantCachedToken", textValue(tokenForm)},
        {"AssistantCachedLogin", textValue(preferences.AssistantCachedLogin)},
    };
    QByteArray text = "{";
    // The first member needs only a line break before it; each later one also needs the comma that
    // ends its predecessor. Switching the separator inside the loop leaves no comma before the
    // closing brace.
    const char *separator = "\r\n";
    for (const auto &[key, value] : members) {
        text += separator;
        text += "  " + asciiJson(key) + ": " + value;
        separator = ",\r\n";
    }
    text += "\r\n}";
    return text;
}

} // namespace Morvane
