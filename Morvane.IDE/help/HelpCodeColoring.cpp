/*
 * Splits a code sample into lines, and each line into runs of text with an optional syntax kind. A
 * line is first tested against the Rem block state, then cut where its comment starts, and just
 * the part before the comment goes through the tokenizer. Gaps between tokens are copied from the
 * source, while the tokens themselves appear by their display text. The open-block flag is handed
 * from line to line, so lines must be processed in order from the top.
 */
#include "HelpCodeColoring.h"

#include "editor/LineColorization.h"

#include "semantics/RuntimeConstants.h"
#include "semantics/RuntimeHelperFacts.h"
#include "support/NameComparison.h"
#include "syntax/Tokenizer.h"

#include <QList>

namespace Morvane {

namespace {

void addRun(HelpCodeLine &runs, QStringView text, std::optional<SyntaxKind> kind) {
    if (!text.isEmpty())
        runs.push_back({text.toString(), kind});
}

// Where the token's source ends as far as its display text stands for it. An "&H" number
// shows its value in place of its digits, so it stands for the whole literal; counting the
// display's length there would show the rest of the digits after the value.
qsizetype coveredEnd(const Token &token, const QString &display, QStringView segment) {
    // A display that matches the source covers its own length. A re-quoted string does too, since
    // its doubled quotes restore the written length.
    const QStringView source = segment.sliced(token.Offset);
    if (token.Type != eTokenType::Number || source.startsWith(display))
        return token.Offset + display.size();
    // Steps over the two characters of "&H", then over the hex digits. For "&H1F" at offset 4 the
    // end moves from 6 to 8, although the display "31" is two characters long.
    qsizetype end = token.Offset + 2;
    while (end < segment.size() && Tokenizer::IsHexDigit(segment[end]))
        ++end;
    return end;
}

QStringView trimStart(QStringView text) {
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    return text.sliced(start);
}

} // namespace

std::vector<HelpCodeLine> AppendHelpCodeInlines(const QString &code) {
    QString text = code;
    // Removed before the split, so that a "\r\n" ending leaves no stray character at the end of a
    // run.
    text.remove(u'\r');
    std::vector<HelpCodeLine> lines;
    bool inRemBlock = false;
    for (QStringView line : QStringView(text).split(u'\n'))
        lines.push_back(AppendHelpCodeLineInlines(line, inRemBlock));
    return lines;
}

HelpCodeLine AppendHelpCodeLineInlines(QStringView line, bool &inRemBlock) {
    HelpCodeLine runs;
    const QStringView trimmed = trimStart(line);
    // The closing line is itself coloured as a comment; the flag it clears takes effect from the
    // following line.
    if (inRemBlock) {
        addRun(runs, line, SyntaxKind::Comment);
        inRemBlock = !namesEqual(trimmed, u"End Rem");
        return runs;
    }
    // Matches when "Rem" is all that follows the indentation. A line with more text after it opens
    // no block and goes on to FindCommentStart.
    if (namesEqual(trimmed, u"Rem")) {
        addRun(runs, line, SyntaxKind::Comment);
        inRemBlock = true;
        return runs;
    }
    const int commentStart = FindCommentStart(line);
    if (commentStart < 0) {
        AddHelpCodeTokenRuns(line, runs);
        return runs;
    }
    // When the comment starts at 0 this part is empty and adds nothing, so the line is a single
    // comment run.
    AddHelpCodeTokenRuns(line.first(commentStart), runs);
    addRun(runs, line.sliced(commentStart), SyntaxKind::Comment);
    return runs;
}

void AddHelpCodeTokenRuns(QStringView segment, HelpCodeLine &runs) {
    if (segment.isEmpty())
        return;
    // The copy holds the same characters as the segment, so token offsets found in it can index
    // the segment.
    const QString text = segment.toString();
    std::vector<Token> tokens;
    try {
        tokens = Tokenizer::tokenizeAll(text, QStringLiteral("<input>"), 1);
    } catch (const SyntaxErrorException &) {
        // Nothing has been added for this segment yet, since tokenizing finishes before the loop
        // below. Catching here keeps the colours of the other lines.
        addRun(runs, segment, std::nullopt);
        return;
    }
    qsizetype previousEnd = 0;
    for (const Token &token : tokens) {
        const QString display = GetHelpCodeTokenText(token, segment);
        // previousEnd stays put, so the source under a token without display text is still shown,
        // as part of the next gap or of the tail.
        if (display.isEmpty())
            continue;
        // Keeps the spacing as written: "x = 5" gives "x", " ", "=", " ", "5", where the two
        // blanks come from here and have no kind.
        if (token.Offset > previousEnd)
            addRun(runs, segment.sliced(previousEnd, token.Offset - previousEnd), std::nullopt);
        addRun(runs, display, GetHelpSyntaxKind(token, display));
        previousEnd = coveredEnd(token, display, segment);
    }
    if (previousEnd < segment.size())
        addRun(runs, segment.sliced(previousEnd), std::nullopt);
}

QString GetHelpCodeTokenText(const Token &token, QStringView segment) {
    switch (token.Type) {
    case eTokenType::Number:
        return GetHelpNumberTokenText(token, segment);
    case eTokenType::String: {
        // The token's text has no outer quotes and single inner ones, so a"b is shown as "a""b".
        QString quoted = token.text();
        quoted.replace(u'"', QStringLiteral("\"\""));
        return u'"' + quoted + u'"';
    }
    case eTokenType::Identifier:
    case eTokenType::Boolean:
    case eTokenType::Operator:
    case eTokenType::Keyword:
    case eTokenType::SystemFunction:
        break;
    }
    return tokenValueText(token.Value);
}

// Reads from the source so that a number keeps its written form: "1.50" stays "1.50". A second dot
// ends the scan, so "1.5.2" yields "1.5". At "&" the scan stops at once and the value's text is
// used.
QString GetHelpNumberTokenText(const Token &token, QStringView segment) {
    qsizetype end = token.Offset;
    bool seenDot = false;
    while (end < segment.size()) {
        const QChar c = segment[end];
        if (c == u'.' && !seenDot)
            seenDot = true;
        else if (!(c >= u'0' && c <= u'9'))
            break;
        ++end;
    }
    if (end > token.Offset)
        return segment.sliced(token.Offset, end - token.Offset).toString();
    return tokenValueText(token.Value);
}

std::optional<SyntaxKind> GetHelpSyntaxKind(const Token &token, const QString &displayText) {
    switch (token.Type) {
    case eTokenType::Identifier:
        // Helper signatures are looked up before constants, so a name found in both is coloured as
        // a system function.
        if (RuntimeHelperFacts::Signatures().contains(displayText))
            return SyntaxKind::SystemFunction;
        if (RuntimeConstants::Names().contains(displayText))
            return SyntaxKind::RuntimeConstant;
        return std::nullopt;
    case eTokenType::Number:
        return SyntaxKind::Number;
    case eTokenType::Boolean:
        return SyntaxKind::Boolean;
    case eTokenType::String:
        return SyntaxKind::String;
    case eTokenType::Keyword:
        return SyntaxKind::Keyword;
    case eTokenType::SystemFunction:
        return SyntaxKind::SystemFunction;
    case eTokenType::Operator:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Morvane
