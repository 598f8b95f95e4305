#include "FunctionIndex.h"

#include "support/Errors.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace Morvane {

namespace {

struct IndexCell {
    QString Text;
    QString FirstLink;
};

class FunctionIndexReader {
public:
    explicit FunctionIndexReader(const QByteArray &page)
        : m_reader(page) {}

    std::vector<FunctionIndexEntry> read() {
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement:
                startElement();
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            case QXmlStreamReader::Characters:
                if (m_inCell)
                    m_cell.Text += m_reader.text();
                break;
            default:
                break;
            }
        }
        if (m_reader.hasError())
            throw InvalidDataError(m_reader.errorString() + QStringLiteral(" Line ") +
                                   QString::number(m_reader.lineNumber()) + u'.');
        return std::move(m_entries);
    }

private:
    void startElement() {
        const auto name = m_reader.name();
        if (name == u"tr") {
            m_cells.clear();
            m_rowLine = int(m_reader.lineNumber());
        } else if (name == u"td" || name == u"th") {
            m_inCell = true;
            m_cell = IndexCell();
        } else if (name == u"a" && m_inCell && m_cell.FirstLink.isNull()) {
            m_cell.FirstLink =
                m_reader.attributes().value(QStringLiteral("href")).toString().trimmed();
        }
    }

    void endElement() {
        const auto name = m_reader.name();
        if (name == u"td" || name == u"th") {
            m_inCell = false;
            m_cells.push_back(std::move(m_cell));
        } else if (name == u"tr") {
            addEntry();
        }
    }

    void addEntry() {
        static const QRegularExpression functionPage(
            QStringLiteral("^system-functions/([a-z0-9-]+)\\.html$"));
        if (m_cells.size() < 2)
            return;
        const QRegularExpressionMatch match = functionPage.match(m_cells[0].FirstLink);
        if (match.hasMatch())
            m_entries.push_back({match.captured(1), m_cells[1].Text.simplified(), m_rowLine});
    }

    QXmlStreamReader m_reader;
    std::vector<FunctionIndexEntry> m_entries;
    std::vector<IndexCell> m_cells;
    IndexCell m_cell;
    bool m_inCell = false;
    int m_rowLine = 0;
};

} // namespace

std::vector<FunctionIndexEntry> readFunctionIndex(const QString &indexPagePath) {
    QFile file(indexPagePath);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(indexPagePath, QStringLiteral("Could not read '") + indexPagePath +
                                         QStringLiteral("': ") + file.errorString());
    return FunctionIndexReader(file.readAll()).read();
}

} // namespace Morvane
