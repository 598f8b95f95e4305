/*
 * Walks a parsed page body once and records its samples, links, images and code blocks, with a
 * problem for content that would not be shown. Block elements go through block(), which passes
 * containers back to blockChildren() and running text to inlineNodes(), so the recursion follows
 * the page's nesting. An output block is tied to its sample by comparing its preceding sibling
 * with m_lastSample, which lasts for the whole walk. Siblings must therefore be visited in page
 * order, and each body needs a fresh PageWalk.
 */
#include "HelpPageInventory.h"

#include "help/HelpDocumentReader.h"
#include "help/HelpRenderer.h"
#include "help/HelpText.h"

#include <QStringList>

#include <algorithm>

namespace Morvane {

namespace {

bool isOutputBlock(const HelpElement &element) {
    return element.is(u"pre") && hasHelpClass(element, u"output");
}

bool isEmphasis(const HelpElement &element) {
    return element.is(u"b") || element.is(u"strong") || element.is(u"i") || element.is(u"em") ||
           element.is(u"u");
}

bool isBlank(const QString &text) {
    return NormalizeHelpText(text).isEmpty();
}

// The page line where the element's text begins, counted back from its first visible character.
int firstTextLine(const HelpElement &element) {
    for (const HelpNode &node : element.Nodes) {
        if (node.Kind == HelpNodeKind::Text)
            return node.LineNumber - leadingLineFeeds(node.Text);
        if (node.Kind == HelpNodeKind::Element)
            return firstTextLine(*node.Element);
    }
    return element.LineNumber;
}

class PageWalk {
public:
    HelpPageInventory walk(const HelpElement &body) {
        blockChildren(body);
        return std::move(m_inventory);
    }

private:
    // The elements of a block container.
    void blockChildren(const HelpElement &parent) {
        // Stray text does not reset previous, so an output block still pairs with its sample
        // across it. Each container starts with no previous element, so a pair cannot span two
        // containers.
        const HelpElement *previous = nullptr;
        for (const HelpNode &node : parent.Nodes) {
            strayText(parent, node);
            if (node.Kind != HelpNodeKind::Element)
                continue;
            block(*node.Element, previous);
            previous = node.Element.get();
        }
    }

    void block(const HelpElement &element, const HelpElement *previous) {
        if (element.is(u"a")) {
            link(element);
        } else if (isEmphasis(element)) {
            inlineNodes(element, true);
        } else if (element.is(u"p") || element.is(u"li")) {
            textWithBlocks(element);
        } else if (element.is(u"ul") || element.is(u"ol")) {
            containerOf(element, {u"li"}, [&](const HelpElement &item) { textWithBlocks(item); });
        } else if (element.is(u"div") || element.is(u"article") || element.is(u"section") ||
                   element.is(u"center")) {
            blockChildren(element);
        } else if (element.is(u"img")) {
            image(element);
        } else if (element.is(u"pre") || element.is(u"code")) {
            code(element, previous);
        } else if (element.is(u"table")) {
            table(element);
        } else if (!(element.is(u"h1") || element.is(u"h2") || element.is(u"h3") ||
                     element.is(u"hr") || element.is(u"br"))) {
            // Reached by names not matched above, apart from headings, rules and line breaks,
            // which pass without an entry.
            dropped(element);
        }
    }

    // A paragraph or list item: its running text, then its other elements as blocks.
    void textWithBlocks(const HelpElement &element) {
        // Two passes over the same children: inline links are recorded before anything inside
        // blocks, so Links may depart from page order.
        inlineNodes(element, false);
        const HelpElement *previous = nullptr;
        element.forEachChildElement([&](const HelpElement &child) {
            if (!IsInlineHelpElement(child))
                block(child, previous);
            // Inline children count too, so one standing between a sample and its output block
            // breaks the pair.
            previous = &child;
        });
    }

    // Running text. Nested in an inline element, anything but inline markup is dropped; at
    // the top of a paragraph the block pass shows it.
    void inlineNodes(const HelpElement &element, bool nested) {
        for (const HelpNode &node : element.Nodes) {
            if (node.Kind != HelpNodeKind::Element)
                continue;
            const HelpElement &child = *node.Element;
            if (child.is(u"a"))
                link(child);
            else if (isEmphasis(child))
                inlineNodes(child, true);
            else if (nested && !child.is(u"code") && !child.is(u"br"))
                dropped(child);
        }
    }

    // Handles containers that accept only certain children. Another element is reported but not
    // entered, so links or samples inside it are not collected.
    template <typename ShowChild>
    void containerOf(const HelpElement &container, std::initializer_list<QStringView> shown,
                     ShowChild showChild) {
        for (const HelpNode &node : container.Nodes) {
            strayText(container, node);
            if (node.Kind != HelpNodeKind::Element)
                continue;
            const HelpElement &child = *node.Element;
            const bool isShown = std::any_of(shown.begin(), shown.end(),
                                             [&](QStringView name) { return child.is(name); });
            if (isShown)
                showChild(child);
            else
                dropped(child);
        }
    }

    void table(const HelpElement &table) {
        const auto row = [&](const HelpElement &tr) {
            containerOf(tr, {u"td", u"th"}, [&](const HelpElement &cell) {
                // Bare text in a cell is not reported, since only child elements are visited here.
                const HelpElement *previous = nullptr;
                cell.forEachChildElement([&](const HelpElement &child) {
                    block(child, previous);
                    previous = &child;
                });
            });
        };
        // Rows directly in the table and rows inside a section reach the same handler.
        containerOf(table, {u"tr", u"thead", u"tbody", u"tfoot"}, [&](const HelpElement &child) {
            if (child.is(u"tr"))
                row(child);
            else
                containerOf(child, {u"tr"}, row);
        });
    }

    void link(const HelpElement &a) {
        const QString target = a.attribute(u"href").trimmed();
        // A link with no text is left out silently, because dropped() ignores blank elements; one
        // with text but no href is reported.
        if (target.isEmpty() || isBlank(a.descendantText())) {
            dropped(a, QStringLiteral("a link without an href or without text is not shown"));
            return;
        }
        m_inventory.Links.push_back({target, a.LineNumber});
    }

    void image(const HelpElement &img) {
        const QString source = img.attribute(u"src").trimmed();
        if (source.isEmpty())
            problem(img.LineNumber, QStringLiteral("an image without a src is not shown"));
        else
            m_inventory.Images.push_back({source, img.LineNumber});
    }

    void code(const HelpElement &element, const HelpElement *previous) {
        const QString text = helpCodeText(element);
        m_inventory.CodeBlocks.push_back(text);
        if (!isOutputBlock(element)) {
            m_inventory.Samples.push_back({text, firstTextLine(element), {}, 0});
            m_lastSample = &element;
            return;
        }
        // The null test matters before the first sample: both pointers would be null and compare
        // equal, and back() would run on an empty vector. A match means back() is the right
        // sample, as m_lastSample changes with each push. A second output block in a row fails,
        // since its previous element is the first output block.
        if (previous == nullptr || previous != m_lastSample) {
            problem(element.LineNumber,
                    QStringLiteral("an output block must follow the sample that prints it"));
            return;
        }
        HelpSample &sample = m_inventory.Samples.back();
        sample.ExpectedOutput = text;
        sample.OutputFirstLine = firstTextLine(element);
    }

    void dropped(const HelpElement &element, const QString &why = QString()) {
        if (isBlank(element.descendantText()))
            return;
        problem(element.LineNumber,
                why.isEmpty() ? u'<' + element.Name + QStringLiteral("> is not shown, nor its text")
                              : why);
    }

    // Text lying directly in a block container is not shown.
    void strayText(const HelpElement &container, const HelpNode &node) {
        if (node.Kind == HelpNodeKind::Text && !isBlank(node.Text))
            problem(node.LineNumber, QStringLiteral("text directly in <") + container.Name +
                                         QStringLiteral("> is not shown"));
    }

    void problem(int line, const QString &message) {
        m_inventory.Problems.push_back({line, message});
    }

    HelpPageInventory m_inventory;
    const HelpElement *m_lastSample = nullptr;
};

} // namespace

bool hasHelpClass(const HelpElement &element, QStringView name) {
    // Compares whole names: "output wide" has the class output, "outputs" does not.
    return element.attribute(u"class").split(u' ', Qt::SkipEmptyParts).contains(name);
}

QString helpCodeText(const HelpElement &element) {
    QString text = element.descendantText();
    // Leaves line feeds as the line ends, so "a\r\nb" becomes "a\nb" and splits without leftover
    // characters.
    text.remove(u'\r');
    return text;
}

HelpPageInventory collectHelpPageInventory(const HelpElement &body) {
    return PageWalk().walk(body);
}

} // namespace Morvane
