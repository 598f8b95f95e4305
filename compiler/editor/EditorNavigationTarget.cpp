/*
 * Gives a navigation target its text form and its hash. Both take in the same seven fields that
 * the defaulted comparison uses, so a field added to the struct has to be added here too if it is
 * to show in them.
 */
#include "EditorNavigationTarget.h"

#include "support/EnumNames.h"
#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

QString toString(EditorNavigationTargetKind kind) {
    // The names stand in the order of the enumerators; a new kind needs its name at the matching
    // place.
    static constexpr std::array names{"Help", "Declaration"};
    return enumName(kind, names);
}

QString EditorNavigationTarget::toString() const {
    return RecordText(QStringLiteral("EditorNavigationTarget"))
        .field(u"Kind", Kind)
        .field(u"SourceColumnNumber", SourceColumnNumber)
        .field(u"SourceLength", SourceLength)
        .field(u"HelpSlug", HelpSlug)
        .field(u"FileName", FileName)
        .field(u"LineNumber", LineNumber)
        .field(u"ColumnNumber", ColumnNumber)
        .toString();
}

size_t qHash(const EditorNavigationTarget &target, size_t seed) {
    return recordHash(seed, target.Kind, target.SourceColumnNumber, target.SourceLength,
                      target.HelpSlug, target.FileName, target.LineNumber, target.ColumnNumber);
}

} // namespace Morvane
