/*
 * Gives syntax kinds and spans their text forms.
 */
#include "SyntaxSpan.h"

#include "support/EnumNames.h"
#include "support/RecordText.h"

namespace Morvane {

QString toString(SyntaxKind kind) {
    // The names follow the numeric values of SyntaxKind. The colouriser also builds theme keys
    // from them, such as CommentForegroundBrush, so renaming one changes which key is looked up.
    static constexpr std::array names{"Comment",         "Keyword",     "String",
                                      "Number",          "Boolean",     "SystemFunction",
                                      "RuntimeConstant", "UserRoutine", "LocalVariable"};
    return enumName(kind, names);
}

QString SyntaxSpan::toString() const {
    return RecordText(QStringLiteral("SyntaxSpan"))
        .field(u"StartOffset", StartOffset)
        .field(u"EndOffset", EndOffset)
        .field(u"Kind", Kind)
        .toString();
}

} // namespace Morvane
