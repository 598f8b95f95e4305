#pragma once

#include <QString>

#include <optional>

namespace Morvane {

// Decides, after Enter on a block opener, whether the whole text leaves that block open and
// which closer line belongs to it.
class AutoCloseBlockAnalyzer {
public:
    enum class BlockKind { If, For, While, Repeat, Do, Select, Function, Sub, Type };

    // A block opened on LineNumber and still open at the point of the scan.
    struct BlockEntry {
        int LineNumber = 0;
        BlockKind Kind = BlockKind::If;
        QString Closer;
        std::optional<QString> ForVariableName;

        bool operator==(const BlockEntry &) const = default;
    };

    // True when line lineNumber (1-based) of text opens a block that no later line closes;
    // closer is then its closer text ("End If", "Next i", "Wend", ...), otherwise "".
    static bool TryGetUnclosedBlockCloser(const QString &text, int lineNumber, QString &closer);
};

} // namespace Morvane
