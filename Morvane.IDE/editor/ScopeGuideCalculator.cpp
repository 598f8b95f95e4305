/*
 * Finds block guides by looking at no more than the first two tokens of each line and pairing
 * openers with closers on a stack. Rem blocks, blank lines, lines starting with an apostrophe and
 * lines that fail to tokenize are passed over. Guides are recorded in the order in which blocks
 * end, so the final step ends what is still open at the last line and then sorts them.
 */
#include "ScopeGuideCalculator.h"

#include "OpenBlock.h"

#include "support/NameComparison.h"
#include "syntax/Tokenizer.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace Morvane {

namespace {

// Needs a non-empty token list, as closingBlock does; Calculate skips lines without tokens before
// calling either.
std::optional<BlockKind> openingBlock(const std::vector<Token> &tokens) {
    const Token &first = tokens.front();
    if (first.Type != eTokenType::Keyword)
        return std::nullopt;
    switch (std::get<eKeyword>(first.Value)) {
    case eKeyword::Type:
        return BlockKind::Type;
    case eKeyword::Function:
        return BlockKind::Function;
    case eKeyword::Sub:
        return BlockKind::Sub;
    case eKeyword::If:
        return BlockKind::If;
    case eKeyword::While:
        return BlockKind::While;
    case eKeyword::For:
        return BlockKind::For;
    case eKeyword::Repeat:
        return BlockKind::Repeat;
    case eKeyword::Do:
        return BlockKind::Do;
    case eKeyword::Select:
        return BlockKind::Select;
    default:
        return std::nullopt;
    }
}

// End counts only with one of these five keywords directly after it. A bare End, or End before
// another word, closes nothing, and the remaining kinds have closing words of their own.
std::optional<BlockKind> blockClosedByEnd(const std::vector<Token> &tokens) {
    if (tokens.size() < 2 || tokens[1].Type != eTokenType::Keyword)
        return std::nullopt;
    switch (std::get<eKeyword>(tokens[1].Value)) {
    case eKeyword::Function:
        return BlockKind::Function;
    case eKeyword::If:
        return BlockKind::If;
    case eKeyword::Select:
        return BlockKind::Select;
    case eKeyword::Sub:
        return BlockKind::Sub;
    case eKeyword::Type:
        return BlockKind::Type;
    default:
        return std::nullopt;
    }
}

std::optional<BlockKind> closingBlock(const std::vector<Token> &tokens) {
    const Token &first = tokens.front();
    if (first.Type != eTokenType::Keyword)
        return std::nullopt;
    switch (std::get<eKeyword>(first.Value)) {
    case eKeyword::End:
        return blockClosedByEnd(tokens);
    case eKeyword::Loop:
        return BlockKind::Do;
    case eKeyword::Next:
        return BlockKind::For;
    case eKeyword::Until:
        return BlockKind::Repeat;
    case eKeyword::Wend:
        return BlockKind::While;
    default:
        return std::nullopt;
    }
}

// A tab adds a flat 4 columns and does not advance to a tab stop: one space and one tab give 5.
int leadingIndentColumns(QStringView line) {
    int columns = 0;
    for (const QChar c : line) {
        if (c == u' ')
            columns += 1;
        else if (c == u'\t')
            columns += 4;
        else
            break;
    }
    return columns;
}

class BlockStack {
public:
    void open(BlockKind kind, int line, int indentColumns) {
        m_open.push_back({kind, line, indentColumns});
    }

    // Ends the innermost open block of the kind and every block opened inside it; with no
    // such block open, ends them all.
    void close(BlockKind kind, int line) {
        while (!m_open.empty()) {
            const OpenBlock block = m_open.back();
            m_open.pop_back();
            m_guides.push_back({block.StartLine, line, block.IndentColumns});
            if (block.Kind == kind)
                return;
        }
    }

    std::vector<ScopeGuide> finish(int lastLine) {
        while (!m_open.empty()) {
            const OpenBlock block = m_open.back();
            m_open.pop_back();
            m_guides.push_back({block.StartLine, lastLine, block.IndentColumns});
        }
        // Inner blocks are recorded before the outer ones that contain them, so sorting by start
        // line puts the outer guide first again.
        std::stable_sort(m_guides.begin(), m_guides.end(),
                         [](const ScopeGuide &a, const ScopeGuide &b) {
                             if (a.StartLine != b.StartLine)
                                 return a.StartLine < b.StartLine;
                             return a.IndentColumns < b.IndentColumns;
                         });
        // Moving the member out leaves the stack object spent, so this must be the last call on
        // it.
        return std::move(m_guides);
    }

private:
    std::vector<OpenBlock> m_open;
    std::vector<ScopeGuide> m_guides;
};

} // namespace

std::vector<ScopeGuide> ScopeGuideCalculator::Calculate(const QString &text) {
    if (text.isEmpty())
        return {};
    // The two-character break comes first in the pattern, so that CR LF counts as one break.
    // Otherwise each such line end would add an empty line and shift the line numbers.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(lineBreak);
    const QString fileName = QStringLiteral("<editor>");

    BlockStack blocks;
    bool inRem = false;
    for (int index = 0; index < lines.size(); ++index) {
        const int lineNumber = index + 1;
        const QString &line = lines[index];
        const QString trimmed = line.trimmed();
        // Inside a Rem block only a line that is just End Rem counts. If it never comes, the rest
        // of the text yields no openers or closers.
        if (inRem) {
            if (namesEqual(trimmed, u"End Rem"))
                inRem = false;
            continue;
        }
        if (namesEqual(trimmed, u"Rem")) {
            inRem = true;
            continue;
        }
        if (trimmed.isEmpty() || trimmed.startsWith(u'\''))
            continue;

        std::vector<Token> tokens;
        try {
            tokens = Tokenizer::tokenizeAll(line, fileName, lineNumber);
        } catch (const SyntaxErrorException &) {
            // Each line is tokenized alone, so a half-typed line loses only its own effect and the
            // open blocks stay on the stack.
            continue;
        }
        if (tokens.empty())
            continue;
        // Both tests read the first token and share no keyword, so a line closes a block, opens
        // one or does neither.
        if (const std::optional<BlockKind> closed = closingBlock(tokens))
            blocks.close(*closed, lineNumber);
        if (const std::optional<BlockKind> opened = openingBlock(tokens))
            blocks.open(*opened, lineNumber, leadingIndentColumns(line));
    }
    return blocks.finish(int(lines.size()));
}

} // namespace Morvane
