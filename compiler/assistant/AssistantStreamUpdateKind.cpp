/*
 * Turns a kind of stream update into its name for text output.
 */
#include "AssistantStreamUpdateKind.h"

#include "support/EnumNames.h"

namespace Morvane {

QString toString(AssistantStreamUpdateKind kind) {
    // The names follow the order of the enum's values, 0 to 2.
    static constexpr std::array names{"Status", "ContentDelta", "FileChanged"};
    return enumName(kind, names);
}

} // namespace Morvane
