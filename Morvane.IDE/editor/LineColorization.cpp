/*
 * Turns one line of source into coloured spans and reports whether a Rem block stays open after
 * it. CreateLineColorizationState settles block comments first; for other lines AddCodeSpans
 * splits off a trailing comment and an unclosed string, and AddTokenSpans tokenizes the rest and
 * asks GetSyntaxKind for each kind. Token offsets count from the start of the line, span offsets
 * from the start of the document. No state is kept between calls, so the caller has to carry the
 * block result from one line to the next.
 */
#include "LineColorization.h"

#include "semantics/RuntimeConstants.h"
#include "semantics/RuntimeHelperFacts.h"
#include "syntax/Tokenizer.h"

#include <optional>

namespace Morvane {

namespace {

using SpanList = std::vector<SyntaxSpan>;

// Narrower than QChar::isLetterOrNumber, which also accepts letter-like numbers and other numerals
// such as fractions.
bool isLetterOrDigit(QChar c) {
    switch (c.category()) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
        return true;
    default:
        return false;
    }
}

// Type suffixes belong to the name, so "Left$" is one run.
bool IsIdentifierCharacter(QChar c) {
    return isLetterOrDigit(c) || c == u'_' || c == u'!' || c == u'#' || c == u'$' || c == u'%';
}

qsizetype skipWhiteSpace(QStringView text, qsizetype index) {
    while (index < text.size() && text[index].isSpace())
        ++index;
    return index;
}

QStringView trimStart(QStringView text) {
    return text.sliced(skipWhiteSpace(text, 0));
}

// Empty ranges are dropped here, so callers need not test for them; a blank line inside a Rem
// block is one such case.
void addSpan(SpanList &spans, int start, int end, SyntaxKind kind) {
    if (end > start)
        spans.push_back({start, end, kind});
}

// Reads the name again from the source, so that its length includes a suffix: at offset 0 of
// Left$(a) it returns Left$, 5 characters. An offset outside the text gives an empty view, and the
// token then gets no span.
QStringView GetIdentifierTokenText(const Token &token, QStringView text) {
    const qsizetype start = token.Offset;
    if (start < 0 || start >= text.size() || !IsIdentifierCharacter(text[start]))
        return {};
    qsizetype end = start;
    while (end < text.size() && IsIdentifierCharacter(text[end]))
        ++end;
    return text.sliced(start, end - start);
}

QStringView GetNumberTokenText(const Token &token, QStringView text) {
    const qsizetype start = token.Offset;
    if (start < 0 || start >= text.size())
        return {};
    qsizetype end = start;
    // For a number with a leading ampersand the prefix is part of the span: &H1F gives 4
    // characters.
    if (text[start] == u'&') {
        end = start + 1;
        if (end < text.size() && (text[end] == u'H' || text[end] == u'h'))
            ++end;
        while (end < text.size() && Tokenizer::IsHexDigit(text[end]))
            ++end;
        return text.sliced(start, end - start);
    }
    bool sawPoint = false;
    // A second point ends the number, so 3.14.2 yields 3.14.
    while (end < text.size() && (text[end].isDigit() || (text[end] == u'.' && !sawPoint))) {
        sawPoint = sawPoint || text[end] == u'.';
        ++end;
    }
    return text.sliced(start, end - start);
}

// Only the length matters for the span; for names the text is also the lookup key.
QString GetTokenText(const Token &token, QStringView text) {
    switch (token.Type) {
    case eTokenType::Identifier:
    case eTokenType::SystemFunction:
        return GetIdentifierTokenText(token, text).toString();
    case eTokenType::Number:
        return GetNumberTokenText(token, text).toString();
    case eTokenType::Boolean:
        return toString(std::get<eBooleanValue>(token.Value));
    case eTokenType::Keyword:
        return toString(std::get<eKeyword>(token.Value));
    case eTokenType::Operator:
        return token.text();
    case eTokenType::String: {
        // Rebuilds the literal to recover its length in the source, where an inner quote is
        // written twice: the three-character value a"b becomes "a""b", 6 characters.
        QString value = token.text();
        value.replace(u'"', QStringLiteral("\"\""));
        return u'"' + value + u'"';
    }
    }
    return QString();
}

// A Sub called as a statement: its arguments follow without parentheses, or nothing does.
bool StartsStatementStyleInvocationArguments(QStringView text, qsizetype index) {
    index = skipWhiteSpace(text, index);
    if (index >= text.size())
        return true;
    const QChar c = text[index];
    if (isLetterOrDigit(c))
        return true;
    // These characters can begin an argument. An equals sign is not among them, so a name followed
    // by = 1 does not pass as a call.
    switch (c.unicode()) {
    case u'"':
    case u'&':
    case u'(':
    case u'+':
    case u'-':
    case u'_':
        return true;
    case u'.':
        // A point counts when it begins a number such as .5, but not when a name follows it.
        return index + 1 < text.size() && text[index + 1].category() == QChar::Number_DecimalDigit;
    default:
        return false;
    }
}

// A known routine name is coloured in three places: after Function or Sub, as a Sub that opens the
// line in statement style, and before an opening parenthesis. For a Sub named Foo, the lines Foo 1
// and x = Foo(1) qualify, while x = Foo does not.
bool IsUserRoutine(const Token &token, const QString &tokenText, QStringView text,
                   const RoutineKindMap &kinds, const std::optional<Token> &previous) {
    const eRoutineKind *kind = kinds.find(tokenText);
    if (!kind)
        return false;
    if (previous && (previous->isKeyword(eKeyword::Function) || previous->isKeyword(eKeyword::Sub)))
        return true;
    const qsizetype afterName = token.Offset + tokenText.size();
    // No previous token means that the name is the first token of the line.
    if (*kind == eRoutineKind::Sub && !previous &&
        StartsStatementStyleInvocationArguments(text, afterName))
        return true;
    const qsizetype next = skipWhiteSpace(text, afterName);
    return next < text.size() && text[next] == u'(';
}

std::optional<SyntaxKind> GetSyntaxKind(const Token &token, const QString &tokenText,
                                        QStringView text, const RoutineKindMap &kinds,
                                        const NameSet &locals,
                                        const std::optional<Token> &previous) {
    switch (token.Type) {
    case eTokenType::Keyword:
        // After "." a keyword names a field, as the map types' Type does.
        if (previous && (previous->isOperator(u".") || previous->isOperator(u"\\")))
            return std::nullopt;
        return SyntaxKind::Keyword;
    case eTokenType::String:
        return SyntaxKind::String;
    case eTokenType::Number:
        return SyntaxKind::Number;
    case eTokenType::Boolean:
        return SyntaxKind::Boolean;
    case eTokenType::SystemFunction:
        return SyntaxKind::SystemFunction;
    case eTokenType::Operator:
        return std::nullopt;
    case eTokenType::Identifier:
        // The first match wins, so the order of these tests matters. If a routine and a local
        // share the name Total, Total(1) colours as the routine and y = Total falls through to the
        // local.
        if (RuntimeHelperFacts::Signatures().contains(tokenText))
            return SyntaxKind::SystemFunction;
        if (RuntimeConstants::Names().contains(tokenText))
            return SyntaxKind::RuntimeConstant;
        if (IsUserRoutine(token, tokenText, text, kinds, previous))
            return SyntaxKind::UserRoutine;
        if (locals.contains(tokenText))
            return SyntaxKind::LocalVariable;
        return std::nullopt;
    }
    return std::nullopt;
}

void AddTokenSpans(SpanList &spans, QStringView text, int lineOffset, const RoutineKindMap &kinds,
                   const NameSet &locals) {
    if (text.isEmpty())
        return;
    TokenStream tokens = Tokenizer::Tokenize(text.toString(), QStringLiteral("<input>"), 1);
    std::optional<Token> previous;
    // Spans are added as the tokens arrive, so those found before a syntax error are kept.
    try {
        while (const std::optional<Token> token = tokens.next()) {
            const QString tokenText = GetTokenText(*token, text);
            if (!tokenText.isEmpty()) {
                if (const std::optional<SyntaxKind> kind =
                        GetSyntaxKind(*token, tokenText, text, kinds, locals, previous)) {
                    // With the line at 100, a three-character name at offset 4 covers 104 up to,
                    // but not including, 107.
                    const int start = lineOffset + token->Offset;
                    addSpan(spans, start, start + int(tokenText.size()), *kind);
                }
            }
            // Uncoloured tokens are remembered too; the keyword test depends on seeing the
            // operator before it.
            previous = token;
        }
    } catch (const SyntaxErrorException &) {
        // The rest of a line the tokenizer cannot read stays uncoloured.
    }
}

void AddCodeSpans(SpanList &spans, QStringView text, int lineOffset, const RoutineKindMap &kinds,
                  const NameSet &locals) {
    QStringView code = text;
    const int commentStart = FindCommentStart(text);
    if (commentStart >= 0) {
        // The comment span is added before the spans of the code to its left, so the list is not
        // sorted by offset.
        addSpan(spans, lineOffset + commentStart, lineOffset + int(text.size()),
                SyntaxKind::Comment);
        code = text.first(commentStart);
    }
    int stringStart = -1;
    // The tokenizer is given just the part before the open quote, and the rest becomes one string
    // span. In Print "abc the cut is at 6. An apostrophe inside the open string does not start a
    // comment, so a line never has both.
    if (TryFindUnterminatedStringStart(code, stringStart)) {
        AddTokenSpans(spans, code.first(stringStart), lineOffset, kinds, locals);
        addSpan(spans, lineOffset + stringStart, lineOffset + int(code.size()), SyntaxKind::String);
    } else {
        AddTokenSpans(spans, code, lineOffset, kinds, locals);
    }
}

} // namespace

LineColorizationState CreateLineColorizationState(const QString &text, int lineOffset, bool inBlock,
                                                  const RoutineKindMap &kinds,
                                                  const NameSet &locals) {
    auto spans = std::make_shared<SpanList>();
    const QStringView trimmed = trimStart(text);
    const int lineEnd = lineOffset + int(text.size());
    bool endsInBlock = false;
    if (inBlock) {
        addSpan(*spans, lineOffset, lineEnd, SyntaxKind::Comment);
        // The closing line is still coloured as a comment, but the line below it is code again.
        endsInBlock = !namesEqual(trimmed, u"End Rem");
    } else if (namesEqual(trimmed, u"Rem")) {
        addSpan(*spans, lineOffset, lineEnd, SyntaxKind::Comment);
        endsInBlock = true;
    } else {
        AddCodeSpans(*spans, text, lineOffset, kinds, locals);
    }
    return {std::move(spans), endsInBlock};
}

int FindCommentStart(QStringView text) {
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == u'"') {
                // A doubled quote is a quote inside the string, so both characters are passed over
                // and the string stays open.
                if (i + 1 < text.size() && text[i + 1] == u'"')
                    ++i;
                else
                    inString = false;
            }
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'\'') {
            // In a = "it's" ' x the apostrophe at 7 is inside the string, and the result is 11.
            return int(i);
        }
    }
    return -1;
}

bool TryFindUnterminatedStringStart(QStringView text, int &start) {
    start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'"')
            continue;
        // start doubles as the state: negative means outside a string. For x = "a""b it becomes 4,
        // the doubled quote at 6 is skipped, and the text ends with 4 still set.
        if (start < 0) {
            start = int(i);
        } else if (i + 1 < text.size() && text[i + 1] == u'"') {
            ++i;
        } else {
            start = -1;
        }
    }
    return start >= 0;
}

} // namespace Morvane
