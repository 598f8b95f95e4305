#pragma once

#include <QString>

namespace Morvane {

// Import stands before If, out of alphabetical order.
enum class eKeyword {
    And,
    As,
    Case,
    Const,
    Dim,
    Do,
    Else,
    ElseIf,
    End,
    Enum,
    Field,
    For,
    Function,
    Goto,
    Import,
    If,
    Loop,
    Mod,
    New,
    Next,
    Not,
    Or,
    Repeat,
    Rem,
    Return,
    Select,
    Step,
    Sub,
    Then,
    To,
    Type,
    Until,
    Wend,
    While
};

constexpr int KeywordCount = 34;

QString toString(eKeyword keyword);

} // namespace Morvane
