/*
 * Answers questions about a loaded element tree without changing it. The lookups and text
 * collectors walk an element's vectors from the front, so the first match wins and text keeps
 * document order; gathering descendant text is the one recursive step.
 */
#include "HelpDocument.h"

namespace Morvane {

namespace {

// Appends to one string while going down, so <p>a<b>c</b>d</p> gives "acd". A node of kind Element
// must hold an element, as it is dereferenced unchecked.
void appendDescendantText(const HelpElement &element, QString &text) {
    for (const HelpNode &node : element.Nodes) {
        if (node.Kind == HelpNodeKind::Text)
            text += node.Text;
        else if (node.Kind == HelpNodeKind::Element)
            appendDescendantText(*node.Element, text);
    }
}

} // namespace

bool HelpElement::is(QStringView localName) const {
    // Equal lengths keep the index into localName within range below.
    if (Name.size() != localName.size())
        return false;
    // Folds A to Z alone, as in 0x41 to 0x61; other letters must match exactly, whatever the
    // locale.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c; };
    for (qsizetype i = 0; i < Name.size(); ++i) {
        if (lower(Name[i].unicode()) != lower(localName[i].unicode()))
            return false;
    }
    return true;
}

QString HelpElement::attribute(QStringView name) const {
    for (const HelpAttribute &attribute : Attributes) {
        if (attribute.NamespaceUri.isEmpty() && attribute.Name == name)
            return attribute.Value;
    }
    return QString();
}

std::shared_ptr<const HelpElement> HelpElement::child(QStringView name) const {
    for (const HelpNode &node : Nodes) {
        if (node.Kind == HelpNodeKind::Element && node.Element->NamespaceUri.isEmpty() &&
            node.Element->Name == name)
            return node.Element;
    }
    return nullptr;
}

QString HelpElement::descendantText() const {
    QString text;
    appendDescendantText(*this, text);
    return text;
}

QString HelpElement::ownText() const {
    QString text;
    for (const HelpNode &node : Nodes) {
        if (node.Kind == HelpNodeKind::Text)
            text += node.Text;
    }
    return text;
}

} // namespace Morvane
