#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Morvane {

// The editor's text, selection and debug marks after moving lines; HasChanges false means
// nothing moved.
struct EditorLineMoveResult {
    QString Text;
    int SelectionStart = 0;
    int SelectionLength = 0;
    int CaretOffset = 0;
    // Ascending, without duplicates; compared by identity.
    std::shared_ptr<const std::vector<int>> Breakpoints;
    std::optional<int> ActiveExecutionLine;
    bool HasChanges = false;

    bool operator==(const EditorLineMoveResult &) const = default;

    QString toString() const;
};

} // namespace Morvane
