#include "SourceLineLoader.h"

#include "SyntaxArena.h"
#include "Tokenizer.h"

#include "support/Errors.h"
#include "support/FullPath.h"
#include "support/NameComparison.h"
#include "support/PathRules.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

namespace Morvane {

namespace {

// Override texts by pathKey of their full path.
using NormalizedOverrides = QHash<QString, QString>;

QString editorFileName() {
    return QStringLiteral("<editor>");
}

bool isBlank(QStringView text) {
    return text.trimmed().isEmpty();
}

QString withoutLeadingSpace(const QString &text) {
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    return text.sliced(start);
}

QString withoutTrailingSpace(const QString &text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.first(end);
}

// Editor texts: "\r\n" and "\n" end a line; a lone "\r" stays inside it.
QStringList splitSourceText(const QString &text) {
    QStringList lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            break;
        const bool crlf = end > start && text[end - 1] == u'\r';
        lines.append(text.sliced(start, end - start - (crlf ? 1 : 0)));
        start = end + 1;
    }
    lines.append(text.sliced(start));
    return lines;
}

// File contents: "\r\n", "\n" and "\r" end a line; a final line break adds no empty line.
QStringList splitFileText(const QString &text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

// UTF-8 unless a byte-order mark names another encoding; invalid bytes become U+FFFD.
QString decodeSourceFile(const QByteArray &bytes) {
    const QStringConverter::Encoding encoding =
        QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    QString text = decoder(bytes);
    qsizetype marks = 0;
    while (marks < text.size() && text[marks] == QChar(0xFEFF))
        ++marks;
    return text.remove(0, marks);
}

QStringList readFileLines(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw FileNotFoundError(path);
    if (info.isDir())
        throw IoError(path, QStringLiteral("Could not read '") + path +
                                QStringLiteral("': it is a directory."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(path, QStringLiteral("Could not read '") + path + QStringLiteral("': ") +
                                file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError(path, QStringLiteral("Could not read '") + path + QStringLiteral("': ") +
                                file.errorString());
    return splitFileText(decodeSourceFile(bytes));
}

bool fileExistsOnDisk(const QString &path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString directoryOf(const QString &fileName) {
    if (fileName == editorFileName())
        return QString();
    return QFileInfo(fileName).path();
}

// Import paths may separate directories with "/" or "\"; a rooted path is used as is.
QString importedFileName(const QString &importingFile, const QString &importPath) {
    QString path = importPath;
    path.replace(u'\\', u'/');
    const QString directory = directoryOf(importingFile);
    if (!path.startsWith(u'/') && !directory.isEmpty())
        path = directory + u'/' + path;
    return fullPath(path);
}

std::shared_ptr<const NormalizedOverrides>
NormalizeSourceOverrides(const SourceOverrides &overrides) {
    static const auto noOverrides = std::make_shared<const NormalizedOverrides>();
    if (overrides.empty())
        return noOverrides;
    auto normalized = std::make_shared<NormalizedOverrides>();
    for (const auto &[path, text] : overrides) {
        if (path.isNull() || isBlank(path))
            continue;
        normalized->insert(pathKey(fullPath(path)), text.value_or(QStringLiteral("")));
    }
    return normalized;
}

std::optional<QStringList> TryGetSourceOverrideLines(const QString &fileName,
                                                     const NormalizedOverrides &overrides) {
    const auto it = overrides.constFind(pathKey(fileName));
    if (it == overrides.cend())
        return std::nullopt;
    return splitSourceText(*it);
}

int columnOf(const Token &token) {
    return token.Offset + 1;
}

// A trailing " _" continues the line, unless the mark stands alone or text follows it.
bool TryGetLineContinuation(const QString &line, const std::vector<Token> &tokens,
                            qsizetype &offset) {
    offset = 0;
    if (tokens.empty())
        return false;
    const Token &last = tokens.back();
    if (last.Type != eTokenType::Identifier || last.text() != u"_")
        return false;
    const qsizetype k = last.Offset;
    if (k <= 0 || !line[k - 1].isSpace())
        return false;
    if (!isBlank(QStringView(line).sliced(k + 1)) || isBlank(QStringView(line).first(k)))
        return false;
    offset = k;
    return true;
}

bool IsImportLine(const std::vector<Token> &tokens) {
    return !tokens.empty() && tokens.front().isKeyword(eKeyword::Import);
}

// The logical lines of one file, before imports are put in their place.
class FileLines {
public:
    FileLines(QString fileName, QStringList physicalLines)
        : m_fileName(std::move(fileName))
        , m_physicalLines(std::move(physicalLines)) {}

    const QString &fileName() const { return m_fileName; }

    std::optional<SourceLine> nextLogicalLine();

private:
    struct Continuation {
        QString text;
        int firstLineNumber = 0;
        int markLineNumber = 0;
        int markColumnNumber = 0;
    };

    SyntaxErrorException endOfFileError() const;

    // The token lists of a file's lines are released together, like syntax nodes.
    std::shared_ptr<const std::vector<Token>> tokenList(std::vector<Token> tokens) const {
        return std::allocate_shared<const std::vector<Token>>(m_allocator, std::move(tokens));
    }

    QString m_fileName;
    QStringList m_physicalLines;
    qsizetype m_index = 0;
    bool m_insideRem = false;
    std::optional<Continuation> m_continuation;
    SyntaxArenaAllocator<Token> m_allocator{std::make_shared<SyntaxArena>()};
    IdentifierTexts m_identifiers;
};

std::optional<SourceLine> FileLines::nextLogicalLine() {
    while (m_index < m_physicalLines.size()) {
        const QString &line = m_physicalLines.at(m_index);
        const int lineNumber = int(++m_index);
        const QStringView trimmed = QStringView(line).trimmed();

        if (m_insideRem) {
            if (namesEqual(trimmed, u"End Rem"))
                m_insideRem = false;
            continue;
        }
        if (namesEqual(trimmed, u"Rem")) {
            m_insideRem = true;
            continue;
        }
        if (trimmed.isEmpty() || trimmed.startsWith(u'\''))
            continue;

        std::vector<Token> tokens =
            Tokenizer::tokenizeAll(line, m_fileName, lineNumber, m_identifiers);
        qsizetype mark = 0;
        if (TryGetLineContinuation(line, tokens, mark)) {
            if (!m_continuation)
                m_continuation = Continuation{QString(), lineNumber, 0, 0};
            m_continuation->text += withoutTrailingSpace(line.first(mark)) + u' ';
            m_continuation->markLineNumber = lineNumber;
            m_continuation->markColumnNumber = int(mark + 1);
            continue;
        }
        if (!m_continuation)
            return SourceLine{m_fileName, lineNumber, line, tokenList(std::move(tokens))};

        const QString joined = m_continuation->text + withoutLeadingSpace(line);
        const int firstLineNumber = m_continuation->firstLineNumber;
        m_continuation.reset();
        // Errors that only the joined text shows are reported at its first line.
        return SourceLine{
            m_fileName, firstLineNumber, joined,
            tokenList(Tokenizer::tokenizeAll(joined, m_fileName, firstLineNumber, m_identifiers))};
    }
    if (m_insideRem || m_continuation)
        throw endOfFileError();
    return std::nullopt;
}

SyntaxErrorException FileLines::endOfFileError() const {
    if (m_insideRem) {
        const bool empty = m_physicalLines.isEmpty();
        return SyntaxErrorException(
            m_fileName, empty ? 1 : int(m_physicalLines.size()),
            empty ? 1 : int(m_physicalLines.last().size() + 1),
            QStringLiteral("syntax error: expected 'End Rem' before end of file"));
    }
    return SyntaxErrorException(m_fileName, m_continuation->markLineNumber,
                                m_continuation->markColumnNumber,
                                QStringLiteral("syntax error: expected a source line after '_'"));
}

// The file that an Import line names, checked in order, with its physical lines.
FileLines LoadImportedFile(const QString &importingFile, const SourceLine &importLine,
                           const QSet<QString> &filesBeingRead,
                           const NormalizedOverrides &overrides) {
    const std::vector<Token> &tokens = *importLine.Tokens;
    const auto error = [&](int columnNumber, const QString &message) {
        return SyntaxErrorException(importingFile, importLine.LineNumber, columnNumber, message);
    };
    const QString expectedString = QStringLiteral("syntax error: expected string literal");
    if (tokens.size() == 1)
        throw error(int(importLine.Text.size() + 1), expectedString);
    const Token &pathToken = tokens[1];
    if (pathToken.Type != eTokenType::String)
        throw error(columnOf(pathToken), expectedString);
    if (tokens.size() > 2)
        throw error(columnOf(tokens[2]), QStringLiteral("syntax error: unexpected token '") +
                                             tokenValueText(tokens[2].Value) + u'\'');
    const QString &importPath = pathToken.text();
    if (importPath.size() < 3 || !nameEndsWith(importPath, u".mv"))
        throw error(columnOf(pathToken), QStringLiteral("syntax error: expected .mv import path"));

    const QString fileName = importedFileName(importingFile, importPath);
    if (filesBeingRead.contains(pathKey(fileName)))
        throw error(columnOf(tokens[0]),
                    QStringLiteral("syntax error: circular import '") + importPath + u'\'');
    // An override changes an imported file's text but cannot stand in for a missing file.
    if (!fileExistsOnDisk(fileName))
        throw error(columnOf(pathToken), QStringLiteral("syntax error: imported file '") +
                                             importPath + QStringLiteral("' was not found"));
    std::optional<QStringList> lines = TryGetSourceOverrideLines(fileName, overrides);
    return FileLines(fileName, lines ? std::move(*lines) : readFileLines(fileName));
}

} // namespace

struct SourceLineSequence::Root {
    QString fileName;
    QStringList physicalLines;
    std::shared_ptr<const NormalizedOverrides> overrides;
};

struct SourceLineReader::State {
    std::shared_ptr<const SourceLineSequence::Root> root;
    // The chain of imports that leads to the line being produced, root first.
    std::vector<FileLines> files;
    QSet<QString> filesBeingRead;
    bool started = false;
    bool finished = false;

    std::optional<SourceLine> next();
    void enter(FileLines file) {
        filesBeingRead.insert(pathKey(file.fileName()));
        files.push_back(std::move(file));
    }
};

std::optional<SourceLine> SourceLineReader::State::next() {
    if (!started) {
        started = true;
        enter(FileLines(root->fileName, root->physicalLines));
    }
    while (!files.empty()) {
        std::optional<SourceLine> line = files.back().nextLogicalLine();
        if (!line) {
            filesBeingRead.remove(pathKey(files.back().fileName()));
            files.pop_back();
            continue;
        }
        if (!IsImportLine(*line->Tokens))
            return line;
        enter(LoadImportedFile(files.back().fileName(), *line, filesBeingRead, *root->overrides));
    }
    return std::nullopt;
}

SourceLineReader::SourceLineReader(std::unique_ptr<State> state)
    : m_state(std::move(state)) {}
SourceLineReader::SourceLineReader(SourceLineReader &&) noexcept = default;
SourceLineReader &SourceLineReader::operator=(SourceLineReader &&) noexcept = default;
SourceLineReader::~SourceLineReader() = default;

std::optional<SourceLine> SourceLineReader::next() {
    if (!m_state || m_state->finished)
        return std::nullopt;
    try {
        std::optional<SourceLine> line = m_state->next();
        m_state->finished = !line;
        return line;
    } catch (...) {
        m_state->finished = true;
        m_state->files.clear();
        m_state->filesBeingRead.clear();
        throw;
    }
}

SourceLineSequence::SourceLineSequence(std::shared_ptr<const Root> root)
    : m_root(std::move(root)) {}

SourceLineReader SourceLineSequence::reader() const {
    auto state = std::make_unique<SourceLineReader::State>();
    state->root = m_root;
    return SourceLineReader(std::move(state));
}

std::vector<SourceLine> SourceLineSequence::readAll() const {
    std::vector<SourceLine> lines;
    // Imports may add lines; the root's count spares most regrowth of a large list.
    lines.reserve(std::size_t(m_root->physicalLines.size()));
    SourceLineReader lineReader = reader();
    while (std::optional<SourceLine> line = lineReader.next())
        lines.push_back(std::move(*line));
    return lines;
}

SourceLineSequence SourceLineLoader::LoadFromFile(const QString &path,
                                                  const SourceOverrides &overrides) {
    if (path.isNull())
        throw ArgumentError(QStringLiteral("path"), QStringLiteral("Value cannot be null."));
    const QString fileName = fullPath(path);
    std::shared_ptr<const NormalizedOverrides> normalized = NormalizeSourceOverrides(overrides);
    std::optional<QStringList> lines = TryGetSourceOverrideLines(fileName, *normalized);
    return SourceLineSequence(
        std::make_shared<const SourceLineSequence::Root>(SourceLineSequence::Root{
            fileName, lines ? std::move(*lines) : readFileLines(fileName), normalized}));
}

SourceLineSequence SourceLineLoader::LoadFromSource(const QString &source,
                                                    const QString &fileName) {
    if (source.isNull())
        throw ArgumentError(QStringLiteral("source"), QStringLiteral("Value cannot be null."));
    const QString name = isBlank(fileName) ? editorFileName() : fullPath(fileName);
    return SourceLineSequence(std::make_shared<const SourceLineSequence::Root>(
        SourceLineSequence::Root{name, splitSourceText(source), NormalizeSourceOverrides({})}));
}

} // namespace Morvane
