#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace Morvane {

// True when the text is empty or only white space.
inline bool isBlank(QStringView text) {
    return text.trimmed().isEmpty();
}

inline bool isBlank(const QString &text) {
    return isBlank(QStringView(text));
}

// A missing text counts as blank.
inline bool isBlank(const std::optional<QString> &text) {
    return !text || isBlank(*text);
}

} // namespace Morvane
