/*
 * Defines the fixed, ordered table of help topic paths.
 */
#include "HelpTopicNames.h"

namespace Morvane {

// The array size is part of the type here and in the header, so adding or removing a topic means
// changing both counts.
const std::array<QStringView, 14> HelpTopicNames = {
    u"getting-started",
    u"language-reference",
    u"language-reference/enums",
    u"language-reference/source-files-and-comments",
    u"language-reference/names-and-values",
    u"language-reference/variables-constants-and-assignment",
    u"language-reference/operators-and-keywords",
    u"language-reference/expressions",
    u"language-reference/program-shape-and-statements",
    u"language-reference/functions-subs-and-return",
    u"language-reference/types-and-objects",
    u"language-reference/labels-and-goto",
    u"language-reference/imports-and-system-functions",
    u"system-functions",
};

} // namespace Morvane
