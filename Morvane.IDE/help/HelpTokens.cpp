/*
 * Puts the version text into a loaded help document by walking its element tree and changing
 * attribute values and text nodes in place.
 */
#include "HelpTokens.h"

namespace Morvane {

namespace {

// Goes depth first through child elements; nodes that are neither text nor elements are left
// alone.
void applyTokens(HelpElement &element, const QString &versionText) {
    for (HelpAttribute &attribute : element.Attributes)
        attribute.Value = ReplaceHelpTokens(attribute.Value, versionText);
    for (HelpNode &node : element.Nodes) {
        if (node.Kind == HelpNodeKind::Text)
            node.Text = ReplaceHelpTokens(node.Text, versionText);
        else if (node.Kind == HelpNodeKind::Element)
            applyTokens(*node.Element, versionText);
    }
}

} // namespace

QString ReplaceHelpTokens(const QString &text, const QString &versionText) {
    if (text.isEmpty())
        return text;
    QString replaced = text;
    // With version text "2.0", "v{{APP_VERSION}}" becomes "v2.0". Inserted text is not searched
    // again, and a token in another letter case stays as it is.
    replaced.replace(QStringLiteral("{{APP_VERSION}}"), versionText, Qt::CaseSensitive);
    return replaced;
}

void ApplyHelpDocumentTokens(HelpDocument &document, const QString &versionText) {
    // A document without a root is left as it is.
    if (document.Root)
        applyTokens(*document.Root, versionText);
}

} // namespace Morvane
