/*
 * Finds the call whose arguments the caret stands in. The main scan runs from the start of the
 * text to the caret, steps over strings and comments, and keeps a stack of open brackets with a
 * comma count for each; the innermost frame with a name is the answer. When no such frame is open,
 * the caret's line alone is tokenized to look for a system function written without parentheses.
 * Both ways report offsets into the whole text.
 */
#include "InvocationScanner.h"

#include "CompletionIdentifier.h"
#include "LineTokens.h"
#include "StringLiteralScan.h"
#include "TextLines.h"

#include "semantics/SystemFunctionFacts.h"
#include "support/BlankText.h"

#include <algorithm>
#include <vector>

namespace Morvane {

namespace {

// The offset just past the string literal whose text starts at i: past its closing quote, or
// at the break or limit that ends it unclosed. Two quotes in a row are one escaped quote.
int skipStringLiteral(const QString &text, int i, int limit) {
    while (i < limit) {
        const QChar c = text[i];
        // The break itself is not consumed, so an unclosed literal ends with its line and cannot
        // swallow the lines below.
        if (isLineBreak(c))
            return i;
        ++i;
        if (c != u'"')
            continue;
        // In a""b" the quotes at 1 and 2 are passed as a pair, and the one at 4 ends the literal
        // with a result of 5.
        if (i < limit && text[i] == u'"')
            ++i;
        else
            return i;
    }
    return limit;
}

} // namespace

bool TryGetInvocationContext(const QString &text, int caretOffset,
                             std::optional<InvocationContext> &context) {
    context.reset();
    if (text.isEmpty() || caretOffset <= 0 || IsInsideOpenStringLiteral(text, caretOffset))
        return false;

    const int limit = std::min(int(text.size()), caretOffset);
    std::vector<InvocationFrame> frames;
    // The name passed last, kept only while nothing but white space follows it. Strings, comments
    // and other characters clear it, so a "(" after an operator finds no name.
    std::optional<QString> lastIdentifier;
    int lastIdentifierEnd = 0;
    int i = 0;
    while (i < limit) {
        const QChar c = text[i];
        if (c == u'"') {
            i = skipStringLiteral(text, i + 1, limit);
            lastIdentifier.reset();
            continue;
        }
        if (c == u'\'') {
            while (i < limit && !isLineBreak(text[i]))
                ++i;
            lastIdentifier.reset();
            continue;
        }
        // Digits and type suffixes are taken only after a letter or "_", so "a1$" is one name.
        if (c.isLetter() || c == u'_') {
            const int start = i;
            while (i < limit && IsCompletionIdentifierCharacter(text[i]))
                ++i;
            lastIdentifier = text.sliced(start, i - start);
            lastIdentifierEnd = i;
            continue;
        }
        if (c == u'(') {
            // A grouping parenthesis still gets a frame, only without a name; otherwise its ")"
            // would remove the frame of the call around it.
            const bool named = lastIdentifier && HasOnlyWhitespace(text, lastIdentifierEnd, i);
            frames.push_back({named ? lastIdentifier : std::nullopt, i, 0});
        } else if (c == u'[') {
            // An index's commas separate no arguments.
            frames.push_back({std::nullopt, i, 0});
        } else if (c == u',') {
            // A comma counts for the innermost open bracket only: in "f(a, g(b, c" the first
            // belongs to f and the second to g, which gives g with index 1.
            if (!frames.empty())
                ++frames.back().ParameterIndex;
        } else if (c == u')') {
            if (!frames.empty())
                frames.pop_back();
        } else if (c == u']') {
            // A stray "]" must not remove the frame of a call, so the character that opened the
            // frame is checked first.
            if (!frames.empty() && text[frames.back().OpenParenthesisOffset] == u'[')
                frames.pop_back();
        } else if (c.isSpace()) {
            // White space skips the reset below, so that the name in "f (" is still known at the
            // parenthesis.
            ++i;
            continue;
        }
        lastIdentifier.reset();
        ++i;
    }

    // Going from the inside out passes over unnamed frames: in "f(x, (a" the group is skipped and
    // the caret is in argument 1 of f.
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
        if (!isBlank(frame->Name)) {
            context = InvocationContext{*frame->Name, frame->OpenParenthesisOffset,
                                        frame->ParameterIndex};
            return true;
        }
    }
    return TryGetTrailingInvocationContext(text, limit, context);
}

bool TryGetTrailingInvocationContext(const QString &text, int caretOffset,
                                     std::optional<InvocationContext> &context) {
    context.reset();
    const int caret = std::clamp(caretOffset, 0, int(text.size()));
    const int lineStart = lineStartAt(text, caret);
    // Only the part before the caret is examined, so nothing to its right can affect the tokens or
    // the comma count.
    const QString line = text.sliced(lineStart, caret - lineStart);
    if (line.trimmed().isEmpty() || IsInsideOpenStringLiteral(line, int(line.size())))
        return false;

    const std::optional<std::vector<Token>> tokens =
        tryTokenizeLine(line, QStringLiteral("<input>"), 1);
    if (!tokens || tokens->empty() || tokens->front().Type != eTokenType::SystemFunction)
        return false;
    const Token &first = tokens->front();
    const QString name =
        SystemFunctionFacts::GetDisplayName(std::get<eSystemFunction>(first.Value));
    if (name.trimmed().isEmpty())
        return false;

    // The token's offset counts from the start of the line. After this step and the white space
    // loop, i stands at the first argument or at the end of the line.
    int i = first.Offset + GetTokenDisplayLength(first, line);
    while (i < line.size() && line[i].isSpace())
        ++i;
    // Arguments in parentheses are the bracket scan's business; if that scan found no open call,
    // the caret is already past the closing one.
    if (i < line.size() && line[i] == u'(')
        return false;
    // For "DrawText x, y" on a line starting at offset 100, i is 9, so the reported offset is 108
    // and the one comma gives index 1.
    context =
        InvocationContext{name, lineStart + i - 1, CountTopLevelCommas(line, i, int(line.size()))};
    return true;
}

// Brackets of both kinds share one depth, and only commas at depth 0 count: a, f(b, c), "x,y"
// gives 2.
int CountTopLevelCommas(const QString &text, int start, int end) {
    start = std::max(start, 0);
    end = std::min(end, int(text.size()));
    int commas = 0;
    int depth = 0;
    bool inString = false;
    for (int i = start; i < end; ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c != u'"')
                continue;
            if (i + 1 < end && text[i + 1] == u'"')
                ++i;
            else
                inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'(' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u']') {
            // A closing bracket without an opener leaves the depth at 0; a negative depth would
            // keep later commas from being counted.
            depth = std::max(depth - 1, 0);
        } else if (c == u',' && depth == 0) {
            ++commas;
        }
    }
    return commas;
}

bool HasOnlyWhitespace(const QString &text, int start, int end) {
    start = std::max(start, 0);
    end = std::min(end, int(text.size()));
    for (int i = start; i < end; ++i) {
        if (!text[i].isSpace())
            return false;
    }
    return true;
}

int GetTokenDisplayLength(const Token &token, const QString &line) {
    switch (token.Type) {
    case eTokenType::String:
        return int(std::get<QString>(token.Value).size()) + 2;
    case eTokenType::Identifier:
    case eTokenType::SystemFunction:
        // Names are measured on the line itself, because a system function's value is an
        // enumerator and not the text as written.
        return GetIdentifierTokenLength(line, token.Offset);
    default:
        return int(tokenValueText(token.Value).size());
    }
}

int GetIdentifierTokenLength(const QString &line, int start) {
    if (start < 0 || start >= line.size())
        return 0;
    int end = start;
    while (end < line.size() && IsCompletionIdentifierCharacter(line[end]))
        ++end;
    return end - start;
}

} // namespace Morvane
