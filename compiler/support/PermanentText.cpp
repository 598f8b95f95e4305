#include "PermanentText.h"

#include <mutex>
#include <string>
#include <unordered_set>

namespace Morvane {

QString permanentText(const QString &text) {
    if (text.isEmpty())
        return text;
    static std::mutex mutex;
    // Never destroyed: copies may live in objects that static destruction reaches later.
    // Set nodes never move, so every text keeps its address.
    static auto *texts = new std::unordered_set<std::u16string>;
    const std::lock_guard lock(mutex);
    const auto &stored = *texts
                              ->emplace(reinterpret_cast<const char16_t *>(text.constData()),
                                        std::size_t(text.size()))
                              .first;
    return QString::fromRawData(reinterpret_cast<const QChar *>(stored.data()),
                                qsizetype(stored.size()));
}

} // namespace Morvane
