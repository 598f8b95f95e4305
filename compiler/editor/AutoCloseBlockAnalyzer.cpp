/*
 * Scans the whole text line by line, keeping a stack of open blocks, then looks for an entry that
 * the requested line left on it. Each line outside comments is tokenized on its own and judged by
 * its leading keyword: a closer removes the innermost entry it fits, an opener pushes one carrying
 * its line number and closer text. Lines after the requested one matter as much as those before,
 * since a later closer is what removes its entry. No state outlives a call.
 */
#include "AutoCloseBlockAnalyzer.h"

#include "support/NameComparison.h"
#include "support/TextTrimming.h"
#include "syntax/Tokenizer.h"

#include <QList>

#include <algorithm>
#include <vector>

namespace Morvane {

namespace {

using BlockKind = AutoCloseBlockAnalyzer::BlockKind;
using BlockEntry = AutoCloseBlockAnalyzer::BlockEntry;

struct OpeningBlock {
    BlockKind kind;
    QString closer;
    // Set only for a counted loop; a Next that names a variable is matched against it.
    std::optional<QString> forVariable;
};

struct ClosingBlock {
    BlockKind kind;
    // Empty for a plain Next, which then fits any open For, and for every other kind of block.
    std::optional<QString> forVariable;
};

// The bounds test comes first, so callers may ask about a second token on a line that has only
// one.
bool isIdentifier(const std::vector<Token> &tokens, std::size_t index) {
    return index < tokens.size() && tokens[index].Type == eTokenType::Identifier;
}

bool isKeywordAt(const std::vector<Token> &tokens, std::size_t index, eKeyword keyword) {
    return index < tokens.size() && tokens[index].isKeyword(keyword);
}

// "Next i" for a counted loop "For i = ...", a plain "Next" for anything else.
OpeningBlock buildForCloser(const std::vector<Token> &tokens) {
    // The "=" may stand anywhere on the line. "For i = 1 To 3" gives the closer "Next i" with
    // variable i; without an "=" the closer is "Next" and no variable is kept.
    const bool hasAssignment = std::any_of(
        tokens.begin(), tokens.end(), [](const Token &token) { return token.isOperator(u"="); });
    if (isIdentifier(tokens, 1) && hasAssignment) {
        const QString variable = tokens[1].text();
        return OpeningBlock{BlockKind::For, QStringLiteral("Next ") + variable, variable};
    }
    return OpeningBlock{BlockKind::For, QStringLiteral("Next"), std::nullopt};
}

// Like tryGetClosingBlockKind, this needs a non-empty list whose first token is a keyword: front()
// and std::get rely on it, and the caller checks it beforehand.
std::optional<OpeningBlock> tryGetOpeningBlock(const std::vector<Token> &tokens) {
    const auto block = [](BlockKind kind, const char16_t *closer) {
        return OpeningBlock{kind, QString::fromUtf16(closer), std::nullopt};
    };
    switch (std::get<eKeyword>(tokens.front().Value)) {
    case eKeyword::If:
        // A one-line If carries its statement after Then and needs no closer.
        if (tokens.back().isKeyword(eKeyword::Then))
            return block(BlockKind::If, u"End If");
        return std::nullopt;
    case eKeyword::For:
        return buildForCloser(tokens);
    case eKeyword::While:
        return block(BlockKind::While, u"Wend");
    case eKeyword::Repeat:
        return block(BlockKind::Repeat, u"Until");
    case eKeyword::Do:
        return block(BlockKind::Do, u"Loop");
    case eKeyword::Select:
        return block(BlockKind::Select, u"End Select");
    case eKeyword::Function:
        return block(BlockKind::Function, u"End Function");
    case eKeyword::Sub:
        return block(BlockKind::Sub, u"End Sub");
    case eKeyword::Type:
        return block(BlockKind::Type, u"End Type");
    default:
        return std::nullopt;
    }
}

std::optional<ClosingBlock> tryGetClosingBlockKind(const std::vector<Token> &tokens) {
    switch (std::get<eKeyword>(tokens.front().Value)) {
    case eKeyword::End:
        // End closes a block only together with the keyword after it. A bare End matches no pair,
        // and as it is no opener either, it leaves the stack alone.
        for (const auto &[keyword, kind] : {std::pair{eKeyword::If, BlockKind::If},
                                            std::pair{eKeyword::Select, BlockKind::Select},
                                            std::pair{eKeyword::Function, BlockKind::Function},
                                            std::pair{eKeyword::Sub, BlockKind::Sub},
                                            std::pair{eKeyword::Type, BlockKind::Type}}) {
            if (isKeywordAt(tokens, 1, keyword))
                return ClosingBlock{kind, std::nullopt};
        }
        return std::nullopt;
    case eKeyword::Next:
        if (isIdentifier(tokens, 1))
            return ClosingBlock{BlockKind::For, tokens[1].text()};
        return ClosingBlock{BlockKind::For, std::nullopt};
    case eKeyword::Wend:
        return ClosingBlock{BlockKind::While, std::nullopt};
    case eKeyword::Until:
        return ClosingBlock{BlockKind::Repeat, std::nullopt};
    case eKeyword::Loop:
        return ClosingBlock{BlockKind::Do, std::nullopt};
    default:
        return std::nullopt;
    }
}

// Removes the innermost open block the closer can belong to, wherever it lies on the stack:
// "Next j" closes the loop of j even when an inner loop of i is still open.
void removeLastMatchingBlock(std::vector<BlockEntry> &stack, const ClosingBlock &closing) {
    // Only a Next with a variable has to match by name; every other closer takes the innermost
    // entry of its kind.
    const bool namedNext = closing.kind == BlockKind::For && closing.forVariable.has_value();
    for (auto entry = stack.rbegin(); entry != stack.rend(); ++entry) {
        if (entry->Kind != closing.kind)
            continue;
        // An entry without a variable is skipped too, so "Next i" never closes a For that was
        // recorded without one.
        if (namedNext &&
            !(entry->ForVariableName && namesEqual(*entry->ForVariableName, *closing.forVariable)))
            continue;
        // A reverse iterator's base() lies one element past the one it refers to, hence the step
        // first. With three entries and a match at index 1, entry.base() is index 2 and
        // std::next(entry).base() is index 1, the one to erase. Entries above it stay open.
        stack.erase(std::next(entry).base());
        return;
    }
}

} // namespace

bool AutoCloseBlockAnalyzer::TryGetUnclosedBlockCloser(const QString &text, int lineNumber,
                                                       QString &closer) {
    // Cleared before any check, so every return of false leaves it empty.
    closer = QString();
    if (text.isEmpty() || lineNumber < 1)
        return false;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const QList<QStringView> lines = QStringView(normalized).split(u'\n');
    if (lines.size() < lineNumber)
        return false;

    std::vector<BlockEntry> stack;
    bool insideRem = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView trimmed = trimmedStart(lines[i]);
        if (trimmed.isEmpty())
            continue;
        // Tested before anything else is read from the line, so openers and closers inside a Rem
        // block never reach the stack.
        if (insideRem) {
            // Exactly "End Rem": the analysis does not accept trailing blanks here.
            if (namesEqual(trimmed, u"End Rem"))
                insideRem = false;
            continue;
        }
        if (trimmed.startsWith(u'\''))
            continue;
        // Only a line holding Rem alone starts a block; one with more text after it goes on to the
        // tokenizer.
        if (namesEqual(trimmed, u"Rem")) {
            insideRem = true;
            continue;
        }

        const int currentLine = int(i + 1);
        std::vector<Token> tokens;
        try {
            tokens = Tokenizer::tokenizeAll(lines[i].toString(), QStringLiteral("<autoclose>"),
                                            currentLine);
        } catch (const SyntaxErrorException &) {
            // A line that does not tokenize, such as one still being typed, neither opens nor
            // closes anything, and the scan goes on.
            continue;
        }
        if (tokens.empty() || tokens.front().Type != eTokenType::Keyword)
            continue;
        if (const std::optional<ClosingBlock> closing = tryGetClosingBlockKind(tokens))
            removeLastMatchingBlock(stack, *closing);
        else if (const std::optional<OpeningBlock> opening = tryGetOpeningBlock(tokens))
            stack.push_back(
                BlockEntry{currentLine, opening->kind, opening->closer, opening->forVariable});
    }

    // Reaching the end without a match means the line opened no block or its block was closed.
    for (auto entry = stack.rbegin(); entry != stack.rend(); ++entry) {
        if (entry->LineNumber == lineNumber) {
            closer = entry->Closer;
            return true;
        }
    }
    return false;
}

} // namespace Morvane
