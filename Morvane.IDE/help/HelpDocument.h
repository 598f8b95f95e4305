#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace Morvane {

class HelpElement;

// Comments and processing instructions are kept as Other nodes: they render nothing, but a
// paragraph that holds one is no longer plain text.
enum class HelpNodeKind { Text, Element, Other };

struct HelpNode {
    HelpNodeKind Kind = HelpNodeKind::Text;
    // Text nodes (CDATA sections included).
    QString Text;
    // Element nodes.
    std::shared_ptr<HelpElement> Element;
    // The line of the file where the node starts (for text, its first character that is not
    // white space); 0 when it was not read from a file.
    int LineNumber = 0;
};

struct HelpAttribute {
    QString NamespaceUri;
    QString Name;
    QString Value;
};

// An element of a loaded page: its local name, namespace, attributes and child nodes.
class HelpElement {
public:
    QString NamespaceUri;
    QString Name;
    std::vector<HelpAttribute> Attributes;
    std::vector<HelpNode> Nodes;
    // The line of its start tag, so that page checks can name it.
    int LineNumber = 0;

    // Name compared ignoring ASCII case, whatever the namespace.
    bool is(QStringView localName) const;

    // The value of the attribute of that exact name without a namespace; null when absent.
    QString attribute(QStringView name) const;

    // The first child element of that exact name without a namespace, or none.
    std::shared_ptr<const HelpElement> child(QStringView name) const;

    // The text of every descendant text node, in document order.
    QString descendantText() const;
    // The text of the element's own text nodes only.
    QString ownText() const;

    template <typename Visit>
    void forEachChildElement(Visit &&visit) const {
        for (const HelpNode &node : Nodes) {
            if (node.Kind == HelpNodeKind::Element)
                visit(*node.Element);
        }
    }
};

struct HelpDocument {
    std::shared_ptr<HelpElement> Root;
};

} // namespace Morvane
