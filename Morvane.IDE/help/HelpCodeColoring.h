#pragma once

#include "editor/SyntaxSpan.h"

#include "syntax/Token.h"

#include <QString>

#include <optional>
#include <vector>

namespace Morvane {

// A piece of a code sample and how it is coloured; no kind takes the editor's foreground.
struct HelpCodeRun {
    QString Text;
    std::optional<SyntaxKind> Kind;

    bool operator==(const HelpCodeRun &) const = default;
};

using HelpCodeLine = std::vector<HelpCodeRun>;

// The coloured lines of a code sample (carriage returns removed, split at line feeds). Rem
// blocks reach across lines.
std::vector<HelpCodeLine> AppendHelpCodeInlines(const QString &code);

// One line; inRemBlock says whether a Rem block is open and is updated for the next line.
HelpCodeLine AppendHelpCodeLineInlines(QStringView line, bool &inRemBlock);

// The runs of code without a comment, with the catalogue's spelling of each token. A
// segment the tokenizer rejects is one run without a kind.
void AddHelpCodeTokenRuns(QStringView segment, HelpCodeLine &runs);

// How a token is shown: names as written, strings re-quoted, keywords, Booleans and system
// functions by their member names.
QString GetHelpCodeTokenText(const Token &token, QStringView segment);

// The digits (with at most one '.') as written from the token's offset, else the value's
// text form ("&H" numbers).
QString GetHelpNumberTokenText(const Token &token, QStringView segment);

std::optional<SyntaxKind> GetHelpSyntaxKind(const Token &token, const QString &displayText);

} // namespace Morvane
