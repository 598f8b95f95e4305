#pragma once

#include <QString>

namespace Morvane {

enum class BlockKind { Type, Function, Sub, If, While, For, Repeat, Do, Select };

QString toString(BlockKind kind);

// A block whose closing line has not been read yet.
struct OpenBlock {
    BlockKind Kind = BlockKind::Type;
    int StartLine = 0;
    int IndentColumns = 0;

    bool operator==(const OpenBlock &) const = default;

    QString toString() const;
};

} // namespace Morvane
