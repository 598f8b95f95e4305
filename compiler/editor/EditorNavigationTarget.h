#pragma once

#include <QString>

#include <optional>

namespace Morvane {

enum class EditorNavigationTargetKind {
    Help,
    Declaration,
};

QString toString(EditorNavigationTargetKind kind);

// Where a name under the pointer leads: a help page (HelpSlug) or a declaration (FileName,
// LineNumber, ColumnNumber; 0 for help pages). SourceColumnNumber and SourceLength give the
// name's span in the hovered line.
struct EditorNavigationTarget {
    EditorNavigationTargetKind Kind = EditorNavigationTargetKind::Help;
    int SourceColumnNumber = 0;
    int SourceLength = 0;
    std::optional<QString> HelpSlug;
    std::optional<QString> FileName;
    int LineNumber = 0;
    int ColumnNumber = 0;

    bool operator==(const EditorNavigationTarget &) const = default;

    QString toString() const;
};

size_t qHash(const EditorNavigationTarget &target, size_t seed = 0);

} // namespace Morvane
