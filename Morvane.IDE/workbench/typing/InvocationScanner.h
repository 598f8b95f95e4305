#pragma once

#include "syntax/Token.h"

#include <QString>

#include <optional>

namespace Morvane {

// The call whose argument list holds the caret.
struct InvocationContext {
    // The callee as written.
    QString Name;
    // The offset of the call's "("; for a call written as a statement without parentheses, the
    // offset just before its first argument.
    int OpenParenthesisOffset = 0;
    // The 0-based argument the caret is in.
    int ParameterIndex = 0;

    bool operator==(const InvocationContext &) const = default;
};

// One "(" or "[" still open during a scan; only a "(" right after a name has a name.
struct InvocationFrame {
    std::optional<QString> Name;
    int OpenParenthesisOffset = 0;
    int ParameterIndex = 0;
};

// The innermost named call open at the caret, scanning the text from its start so that a call
// continued from an earlier line counts; else a system function called as a statement on the
// caret's line. False inside an open string literal.
bool TryGetInvocationContext(const QString &text, int caretOffset,
                             std::optional<InvocationContext> &context);

// A system function written as a statement ("DrawText x, y, s") on the caret's line, before the
// caret, with its arguments not in parentheses.
bool TryGetTrailingInvocationContext(const QString &text, int caretOffset,
                                     std::optional<InvocationContext> &context);

// The commas from start to end outside string literals and outside "(" ... ")" and "[" ... "]".
int CountTopLevelCommas(const QString &text, int start, int end);

// True when start >= end or every character from start to end is white space.
bool HasOnlyWhitespace(const QString &text, int start, int end);

// How many characters the token takes on the line.
int GetTokenDisplayLength(const Token &token, const QString &line);

// The number of identifier characters from start; 0 when start lies outside the line.
int GetIdentifierTokenLength(const QString &line, int start);

} // namespace Morvane
