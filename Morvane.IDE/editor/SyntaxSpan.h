#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace Morvane {

// What a coloured run of text is; LocalVariable keeps the editor's foreground.
enum class SyntaxKind {
    Comment = 0,
    Keyword = 1,
    String = 2,
    Number = 3,
    Boolean = 4,
    SystemFunction = 5,
    RuntimeConstant = 6,
    UserRoutine = 7,
    LocalVariable = 8,
};

QString toString(SyntaxKind kind);

// A coloured run between two document offsets (end exclusive).
struct SyntaxSpan {
    int StartOffset = 0;
    int EndOffset = 0;
    SyntaxKind Kind = SyntaxKind::Comment;

    bool operator==(const SyntaxSpan &) const = default;

    QString toString() const;
};

using SyntaxSpanList = std::shared_ptr<const std::vector<SyntaxSpan>>;

} // namespace Morvane
