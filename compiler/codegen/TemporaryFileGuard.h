#pragma once

#include <QFile>
#include <QString>

#include <optional>

namespace Morvane {

// Removes a temporary file on every way out of the scope that made it.
class TemporaryFileGuard {
public:
    explicit TemporaryFileGuard(std::optional<QString> path)
        : m_path(std::move(path)) {}
    ~TemporaryFileGuard() {
        if (m_path)
            QFile::remove(*m_path);
    }
    TemporaryFileGuard(const TemporaryFileGuard &) = delete;
    TemporaryFileGuard &operator=(const TemporaryFileGuard &) = delete;

private:
    std::optional<QString> m_path;
};

} // namespace Morvane
