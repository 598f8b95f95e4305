/*
 * Turns XML into a tree of elements in one pass over a stream reader. A stack of open elements
 * supplies the parent for new nodes, and gathered text is flushed into the element on top before
 * markup adds a node or changes the stack. Faults detected here are raised on the reader, so they
 * end the loop and leave through the same exception as the reader's own. Line numbers come from
 * the end of the previous token.
 */
#include "HelpDocumentReader.h"

#include "support/Errors.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>

namespace Morvane {

namespace {

// White space as XML counts it; a no-break space is text.
bool isXmlWhiteSpace(QStringView text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
}

// Good for one build() call, as its state is not reset. The reader is held by reference and must
// outlive the builder.
class HelpDocumentBuilder {
public:
    explicit HelpDocumentBuilder(QXmlStreamReader &reader)
        : m_reader(reader) {}

    HelpDocument build() {
        HelpDocument document;
        // atEnd() also turns true after an error, including one raised by the handlers below.
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement:
                startElement(document);
                break;
            case QXmlStreamReader::EndElement:
                // Must come before the pop: the gathered text belongs to the element being closed,
                // and afterwards it would go to the parent or, for the root, meet an empty stack.
                endText();
                m_open.pop_back();
                break;
            case QXmlStreamReader::Characters:
                characters();
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                if (!m_open.empty()) {
                    // Keeps the order of nodes: "ab", a comment and "cd" become Text, Other, Text
                    // rather than one joined text.
                    endText();
                    m_open.back()->Nodes.push_back(
                        {HelpNodeKind::Other, QString(), nullptr, m_previousEnd});
                }
                break;
            case QXmlStreamReader::DTD:
                rejectExternalEntities();
                break;
            case QXmlStreamReader::EntityReference:
                // Only reported when a DOCTYPE names an external subset, which is never read.
                m_reader.raiseError(QStringLiteral("Entity '") + m_reader.name().toString() +
                                    QStringLiteral("' not declared."));
                break;
            default:
                break;
            }
            m_previousEnd = lineNumber();
        }
        // The elements read up to the error are discarded; a caller gets a whole tree or an
        // exception.
        if (m_reader.hasError())
            throw InvalidDataError(m_reader.errorString() + QStringLiteral(" Line ") +
                                   QString::number(m_reader.lineNumber()) +
                                   QStringLiteral(", position ") +
                                   QString::number(m_reader.columnNumber()) + u'.');
        return document;
    }

private:
    // The reader would drop their references silently; the page is wrong, so say so.
    void rejectExternalEntities() {
        for (const QXmlStreamEntityDeclaration &entity : m_reader.entityDeclarations()) {
            // An entity whose replacement text stands in the file has neither identifier and is
            // accepted.
            if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty()) {
                m_reader.raiseError(QStringLiteral("External entity '") + entity.name().toString() +
                                    QStringLiteral("' is not loaded."));
                return;
            }
        }
    }

    void startElement(HelpDocument &document) {
        endText();
        auto element = std::make_shared<HelpElement>();
        element->NamespaceUri = m_reader.namespaceUri().toString();
        element->Name = m_reader.name().toString();
        element->LineNumber = m_previousEnd;
        for (const QXmlStreamAttribute &attribute : m_reader.attributes()) {
            element->Attributes.push_back({attribute.namespaceUri().toString(),
                                           attribute.name().toString(),
                                           attribute.value().toString()});
        }
        if (m_open.empty())
            document.Root = element;
        else
            m_open.back()->Nodes.push_back(
                {HelpNodeKind::Element, QString(), element, element->LineNumber});
        m_open.push_back(element.get());
    }

    // The reader may split one text node, so pieces gather until the next markup. CDATA
    // is a node of its own.
    void characters() {
        if (m_open.empty())
            return;
        // Added directly, past the white space test in endText(), so a section of blanks survives.
        // Text gathered before it is flushed first to keep the order.
        if (m_reader.isCDATA()) {
            endText();
            const QString text = m_reader.text().toString();
            m_open.back()->Nodes.push_back(
                {HelpNodeKind::Text, text, nullptr, m_previousEnd + leadingLineFeeds(text)});
            return;
        }
        // The first piece fixes the starting line; later pieces of the same text must not move it.
        if (m_text.isEmpty())
            m_textLine = m_previousEnd;
        m_text += m_reader.text();
    }

    // Text is gathered just while an element is open, so a non-empty m_text means that m_open has
    // a top.
    void endText() {
        if (m_text.isEmpty())
            return;
        if (!isXmlWhiteSpace(m_text))
            m_open.back()->Nodes.push_back(
                {HelpNodeKind::Text, m_text, nullptr, m_textLine + leadingLineFeeds(m_text)});
        // Cleared for dropped white space too; otherwise indentation would be joined to the next
        // text.
        m_text.clear();
    }

    int lineNumber() const { return int(m_reader.lineNumber()); }

    QXmlStreamReader &m_reader;
    // From the root to the innermost open element. The pointers own nothing: the tree under
    // document.Root keeps the elements alive, and a growing Nodes vector moves the shared
    // pointers, not the elements.
    std::vector<HelpElement *> m_open;
    QString m_text;
    // The reader reports where a token ends, so a node starts where the token before it ended.
    int m_previousEnd = 1;
    int m_textLine = 1;
};

} // namespace

// Other white space is passed over without being counted, so "\n \n x" gives 2. Text without any
// other character has all its line feeds counted.
int leadingLineFeeds(QStringView text) {
    int lineFeeds = 0;
    for (QChar c : text) {
        if (c == u'\n')
            ++lineFeeds;
        else if (!c.isSpace())
            break;
    }
    return lineFeeds;
}

HelpDocument parseHelpDocument(const QByteArray &xml) {
    QXmlStreamReader reader(xml);
    return HelpDocumentBuilder(reader).build();
}

HelpDocument readHelpDocument(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(path, QStringLiteral("Could not read '") + path + QStringLiteral("': ") +
                                file.errorString());
    // The bytes are passed on undecoded, which leaves the encoding to the XML reader.
    return parseHelpDocument(file.readAll());
}

} // namespace Morvane
