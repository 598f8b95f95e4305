/*
 * Writes a list of paths as a JSON array and reads one back, accepting a message as a whole or not
 * at all. An empty list means a valid message without paths, while none means a malformed one.
 */
#include "LaunchPathsMessage.h"

#include <nlohmann/json.hpp>

namespace Morvane {

namespace {

// A NUL is refused because system calls would end the path there.
bool isAbsolutePath(const QString &path) {
    // Checked by hand: QDir also counts ":name" resource paths as absolute.
    return path.startsWith(u'/') && !path.contains(QChar(u'\0'));
}

} // namespace

QByteArray launchPathsMessage(const QStringList &paths) {
    nlohmann::json array = nlohmann::json::array();
    for (const QString &path : paths)
        array.push_back(path.toStdString());
    const std::string text = array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::optional<QStringList> readLaunchPathsMessage(QByteArrayView message) {
    constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    if (message.startsWith(byteOrderMark))
        message = message.sliced(byteOrderMark.size());
    // With exceptions off, a syntax error yields a discarded value, which is neither null nor an
    // array and so ends as none. An empty message takes that route too, unlike the text "null".
    const nlohmann::json value =
        nlohmann::json::parse(message.begin(), message.end(), nullptr, false);
    if (value.is_null())
        return QStringList();
    if (!value.is_array())
        return std::nullopt;
    QStringList paths;
    paths.reserve(qsizetype(value.size()));
    for (const nlohmann::json &item : value) {
        if (!item.is_string())
            return std::nullopt;
        QString path = QString::fromStdString(item.get_ref<const std::string &>());
        if (!isAbsolutePath(path))
            return std::nullopt;
        paths.append(std::move(path));
    }
    return paths;
}

} // namespace Morvane
