/*
 * Turns a root file or an editor text into logical lines, with blank lines and comments dropped,
 * continued lines joined and Import lines replaced by the lines of the file they name. The root's
 * text is loaded and split when the sequence is made; an imported file is loaded only when a
 * reader reaches its Import line. A reader keeps a stack of open files and takes lines from the
 * top one until it runs out. Errors leave as exceptions, after which that reader yields nothing
 * more.
 */
#include "SourceLineLoader.h"

#include "Tokenizer.h"

#include "support/BlankText.h"
#include "support/Errors.h"
#include "support/FullPath.h"
#include "support/NameComparison.h"
#include "support/PathRules.h"
#include "support/PermanentText.h"
#include "support/TextTrimming.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>

namespace Morvane {

namespace {

// Override texts by pathKey of their full path.
using NormalizedOverrides = QHash<QString, QString>;

QString editorFileName() {
    return QStringLiteral("<editor>");
}

// The physical lines of a file: its text, unchanged, and where each line lies in it.
struct PhysicalLines {
    // Offsets rather than views, so a span does not depend on where Text is stored.
    struct Span {
        qsizetype Start = 0;
        qsizetype Length = 0;
    };

    QString Text;
    std::vector<Span> Lines;

    qsizetype size() const { return qsizetype(Lines.size()); }
    // The view borrows Text and is valid only while this object lives.
    QStringView at(qsizetype index) const {
        const Span &span = Lines[std::size_t(index)];
        return QStringView(Text).sliced(span.Start, span.Length);
    }
};

using SharedPhysicalLines = std::shared_ptr<const PhysicalLines>;

// Editor texts: "\r\n" and "\n" end a line; a lone "\r" stays inside it.
SharedPhysicalLines splitSourceText(const QString &text) {
    auto lines = std::make_shared<PhysicalLines>();
    lines->Text = text;
    const QStringView view(lines->Text);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = view.indexOf(u'\n', start);
        if (end < 0)
            break;
        // The end > start test keeps the look-back inside the current line. In "a\r\nb" the break
        // is at 2, so the line gets length 2 - 0 - 1 = 1 and the next one starts at 3.
        const bool crlf = end > start && view[end - 1] == u'\r';
        lines->Lines.push_back({start, end - start - (crlf ? 1 : 0)});
        start = end + 1;
    }
    // Whatever follows the last break is a line even when empty, so "a\n" gives two lines and an
    // empty text gives one.
    lines->Lines.push_back({start, view.size() - start});
    return lines;
}

// File contents: "\r\n", "\n" and "\r" end a line; a final line break adds no empty line.
SharedPhysicalLines splitFileText(QString text) {
    auto lines = std::make_shared<PhysicalLines>();
    lines->Text = std::move(text);
    const QStringView view(lines->Text);
    const qsizetype size = view.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = view[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines->Lines.push_back({start, i - start});
        // Steps onto the "\n" so that the pair ends one line: "a\r\n" gives the span 0, 1 and
        // leaves start at 3, the size, so no further line is added.
        if (c == u'\r' && i + 1 < size && view[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines->Lines.push_back({start, size - start});
    return lines;
}

// UTF-8 unless a byte-order mark names another encoding; invalid bytes become U+FFFD.
QString decodeSourceFile(const QByteArray &bytes) {
    const QStringConverter::Encoding encoding =
        QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    QString text = decoder(bytes);
    // Strips every leading mark that the decoder left, so none reaches the first line; marks
    // further inside the text stay.
    qsizetype marks = 0;
    while (marks < text.size() && text[marks] == QChar(0xFEFF))
        ++marks;
    return text.remove(0, marks);
}

// A missing file has its own error type; a directory or a failed open or read gives an IoError
// with the path.
SharedPhysicalLines readFileLines(const QString &path) {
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
    // readAll has no failure result of its own, so without this check a partly read file would
    // pass for a whole one.
    if (file.error() != QFileDevice::NoError)
        throw IoError(path, QStringLiteral("Could not read '") + path + QStringLiteral("': ") +
                                file.errorString());
    return splitFileText(decodeSourceFile(bytes));
}

bool fileExistsOnDisk(const QString &path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// Editor text has no directory, which leaves its relative imports to fullPath alone.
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

// Never returns null, so callers may dereference the result. Blank paths are skipped, and when two
// paths give the same key the one visited last wins.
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

// Null means that there is no override, which differs from an override with an empty text. The
// text is split by the editor rules, so a lone "\r" does not end a line here as it would in a file
// read from disk.
SharedPhysicalLines TryGetSourceOverrideLines(const QString &fileName,
                                              const NormalizedOverrides &overrides) {
    const auto it = overrides.constFind(pathKey(fileName));
    if (it == overrides.cend())
        return nullptr;
    return splitSourceText(*it);
}

// Token offsets count from 0, reported columns from 1.
int columnOf(const Token &token) {
    return token.Offset + 1;
}

// A trailing " _" continues the line, unless the mark stands alone or text follows it.
bool TryGetLineContinuation(QStringView line, const std::vector<Token> &tokens, qsizetype &offset) {
    offset = 0;
    if (tokens.empty())
        return false;
    const Token &last = tokens.back();
    if (last.Type != eTokenType::Identifier || last.text() != u"_")
        return false;
    // In "x = 1 + _" the mark is at k = 8, a space stands at 7, nothing follows and the text
    // before it is not blank, so offset becomes 8.
    const qsizetype k = last.Offset;
    if (k <= 0 || !line[k - 1].isSpace())
        return false;
    // Looks at the raw text, so anything after the mark that produced no token still prevents the
    // continuation.
    if (!isBlank(line.sliced(k + 1)) || isBlank(line.first(k)))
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
    FileLines(QString fileName, SharedPhysicalLines physicalLines)
        : m_fileName(std::move(fileName))
        , m_physicalLines(std::move(physicalLines)) {}

    const QString &fileName() const { return m_fileName; }

    std::optional<SourceLine> nextLogicalLine();

private:
    // The text joined so far, the line number that the logical line will carry, and the position
    // of the latest mark for the end-of-file error.
    struct Continuation {
        QString text;
        int firstLineNumber = 0;
        int markLineNumber = 0;
        int markColumnNumber = 0;
    };

    SyntaxErrorException endOfFileError() const;

    // Tokenizes into a list of exactly the line's size.
    std::shared_ptr<const std::vector<Token>> tokenize(QStringView text, int lineNumber) {
        m_scratch.clear();
        Tokenizer::tokenizeAll(text, m_fileName, lineNumber, m_words, m_scratch);
        return std::make_shared<const std::vector<Token>>(
            std::make_move_iterator(m_scratch.begin()), std::make_move_iterator(m_scratch.end()));
    }

    QString m_fileName;
    SharedPhysicalLines m_physicalLines;
    // The next physical line to read, counted from 0.
    qsizetype m_index = 0;
    bool m_insideRem = false;
    std::optional<Continuation> m_continuation;
    WordCache m_words;
    // Kept between calls so that its capacity is reused; the tokens are moved out after each line.
    std::vector<Token> m_scratch;
};

// Comment and blank lines are skipped before the continuation is looked at, so they may stand
// between continued lines without ending the join. Returns nothing once the physical lines run
// out.
std::optional<SourceLine> FileLines::nextLogicalLine() {
    while (m_index < m_physicalLines->size()) {
        const QStringView line = m_physicalLines->at(m_index);
        // After the increment the index equals the 1-based number of the line just taken.
        const int lineNumber = int(++m_index);
        const QStringView code = line.trimmed();

        // Blocks do not nest: an inner "Rem" is skipped like other text, and the first "End Rem"
        // ends the block.
        if (m_insideRem) {
            if (namesEqual(code, u"End Rem"))
                m_insideRem = false;
            continue;
        }
        // The whole trimmed line has to match; a line with more text on it goes on to the
        // tokenizer.
        if (namesEqual(code, u"Rem")) {
            m_insideRem = true;
            continue;
        }
        if (code.isEmpty() || code.startsWith(u'\''))
            continue;

        // Each physical line is tokenized by itself first, both to find a mark and to report its
        // errors at its own line number.
        std::shared_ptr<const std::vector<Token>> tokens = tokenize(line, lineNumber);
        qsizetype mark = 0;
        if (TryGetLineContinuation(line, *tokens, mark)) {
            if (!m_continuation)
                m_continuation = Continuation{QString(), lineNumber, 0, 0};
            // "x = 1 + _" followed by "    2" is gathered as "x = 1 + " and ends as "x = 1 + 2".
            // Only the last line loses its leading blanks; lines in the middle keep theirs.
            m_continuation->text += trimmedEnd(line.first(mark));
            m_continuation->text += u' ';
            m_continuation->markLineNumber = lineNumber;
            m_continuation->markColumnNumber = int(mark + 1);
            continue;
        }
        if (!m_continuation)
            return SourceLine{m_fileName, lineNumber, line.toString(), std::move(tokens)};

        // The last line's own tokens are dropped because their offsets refer to that line, so the
        // joined text is tokenized anew.
        const QString joined = std::move(m_continuation->text).append(trimmedStart(line));
        const int firstLineNumber = m_continuation->firstLineNumber;
        // Cleared before tokenizing, after the first line number has been copied, so the next call
        // starts a fresh line.
        m_continuation.reset();
        // Errors that only the joined text shows are reported at its first line.
        return SourceLine{m_fileName, firstLineNumber, joined, tokenize(joined, firstLineNumber)};
    }
    if (m_insideRem || m_continuation)
        throw endOfFileError();
    return std::nullopt;
}

// Call only with an open Rem block or a pending continuation, since the second case dereferences
// it. The block takes precedence and is reported one column past the end of the last line, the
// continuation at its latest mark.
SyntaxErrorException FileLines::endOfFileError() const {
    if (m_insideRem) {
        const qsizetype count = m_physicalLines->size();
        return SyntaxErrorException(
            m_fileName, count == 0 ? 1 : int(count),
            count == 0 ? 1 : int(m_physicalLines->at(count - 1).size() + 1),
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
    // The caller has checked that the first token is Import, so the list is not empty.
    const std::vector<Token> &tokens = *importLine.Tokens;
    // Columns are positions in the logical line's text, paired with the number of its first
    // physical line.
    const auto error = [&](int columnNumber, const QString &message) {
        return SyntaxErrorException(importingFile, importLine.LineNumber, columnNumber, message);
    };
    const QString expectedString = QStringLiteral("syntax error: expected string literal");
    // The path is missing, so the error points just past the end of the text.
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

    // Resolved against the importing file, not the root.
    const QString fileName = importedFileName(importingFile, importPath);
    // Only files still open count. A file that has been read to its end may be imported again, and
    // its lines then appear a second time.
    if (filesBeingRead.contains(pathKey(fileName)))
        throw error(columnOf(tokens[0]),
                    QStringLiteral("syntax error: circular import '") + importPath + u'\'');
    // An override changes an imported file's text but cannot stand in for a missing file.
    if (!fileExistsOnDisk(fileName))
        throw error(columnOf(pathToken), QStringLiteral("syntax error: imported file '") +
                                             importPath + QStringLiteral("' was not found"));
    SharedPhysicalLines lines = TryGetSourceOverrideLines(fileName, overrides);
    if (!lines)
        lines = readFileLines(fileName);
    return FileLines(permanentText(fileName), std::move(lines));
}

} // namespace

// Never changed once built, and shared by the sequence and its readers, so the lines can be read
// repeatedly; each reading loads the imports afresh.
struct SourceLineSequence::Root {
    QString fileName;
    SharedPhysicalLines physicalLines;
    std::shared_ptr<const NormalizedOverrides> overrides;
};

struct SourceLineReader::State {
    std::shared_ptr<const SourceLineSequence::Root> root;
    // The chain of imports that leads to the line being produced, root first.
    std::vector<FileLines> files;
    // The path keys of the entries in files; enter adds to both and next removes from both, which
    // the circular import check relies on.
    QSet<QString> filesBeingRead;
    bool started = false;
    bool finished = false;

    std::optional<SourceLine> next();
    void enter(FileLines file) {
        filesBeingRead.insert(pathKey(file.fileName()));
        files.push_back(std::move(file));
    }
};

// An Import line is never returned: its file goes on top of the stack and the loop continues
// there, so the imported lines come before the rest of the importing file.
std::optional<SourceLine> SourceLineReader::State::next() {
    if (!started) {
        started = true;
        // The physical lines are shared, but each reader gets its own position in them.
        enter(FileLines(root->fileName, root->physicalLines));
    }
    while (!files.empty()) {
        std::optional<SourceLine> line = files.back().nextLogicalLine();
        if (!line) {
            // The key has to go before the pop, which destroys the name it is made from.
            filesBeingRead.remove(pathKey(files.back().fileName()));
            files.pop_back();
            continue;
        }
        if (!IsImportLine(*line->Tokens))
            return line;
        // The imported file is fully loaded before enter grows the vector, so the reference to the
        // importing file's name is still valid while it is used. If loading throws, the stack is
        // unchanged.
        enter(LoadImportedFile(files.back().fileName(), *line, filesBeingRead, *root->overrides));
    }
    return std::nullopt;
}

SourceLineReader::SourceLineReader(std::unique_ptr<State> state)
    : m_state(std::move(state)) {}
// These members are defaulted here, where State is complete, because the unique_ptr needs the full
// type to destroy it.
SourceLineReader::SourceLineReader(SourceLineReader &&) noexcept = default;
SourceLineReader &SourceLineReader::operator=(SourceLineReader &&) noexcept = default;
SourceLineReader::~SourceLineReader() = default;

std::optional<SourceLine> SourceLineReader::next() {
    // The state is null in a reader that has been moved from; such a reader acts as finished.
    if (!m_state || m_state->finished)
        return std::nullopt;
    try {
        std::optional<SourceLine> line = m_state->next();
        m_state->finished = !line;
        return line;
    } catch (...) {
        // Marks the reader finished before rethrowing, so a later call returns nothing instead of
        // resuming after the faulty line. Clearing the stack also releases the open files' text.
        m_state->finished = true;
        m_state->files.clear();
        m_state->filesBeingRead.clear();
        throw;
    }
}

SourceLineSequence::SourceLineSequence(std::shared_ptr<const Root> root)
    : m_root(std::move(root)) {}

// Each call starts a new reader at the first line, independent of earlier ones.
SourceLineReader SourceLineSequence::reader() const {
    auto state = std::make_unique<SourceLineReader::State>();
    state->root = m_root;
    return SourceLineReader(std::move(state));
}

std::vector<SourceLine> SourceLineSequence::readAll() const {
    std::vector<SourceLine> lines;
    // Imports may add lines; the root's count spares most regrowth of a large list.
    lines.reserve(std::size_t(m_root->physicalLines->size()));
    SourceLineReader lineReader = reader();
    // An error in any line passes through to the caller, and the lines gathered so far are lost.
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
    // The override is tried before the disk, so an overridden root need not exist there, unlike an
    // imported file.
    SharedPhysicalLines lines = TryGetSourceOverrideLines(fileName, *normalized);
    if (!lines)
        lines = readFileLines(fileName);
    return SourceLineSequence(std::make_shared<const SourceLineSequence::Root>(
        SourceLineSequence::Root{permanentText(fileName), std::move(lines), normalized}));
}

SourceLineSequence SourceLineLoader::LoadFromSource(const QString &source,
                                                    const QString &fileName) {
    // Only a null source is refused; an empty one is accepted and yields no logical lines.
    if (source.isNull())
        throw ArgumentError(QStringLiteral("source"), QStringLiteral("Value cannot be null."));
    // A given name need not exist on disk: it appears in errors, sets the directory for relative
    // imports and makes an import of that same path circular.
    const QString name = permanentText(isBlank(fileName) ? editorFileName() : fullPath(fileName));
    // No overrides are passed, so imported files are read from disk.
    return SourceLineSequence(std::make_shared<const SourceLineSequence::Root>(
        SourceLineSequence::Root{name, splitSourceText(source), NormalizeSourceOverrides({})}));
}

} // namespace Morvane
