/*
 * Finds the name under a column of one line and decides where it leads. The line is tokenized to
 * get the name, then resolve tries system functions, runtime constants, member fields, variables
 * and routines in that order, and the first match wins. Help targets need no analysis; the
 * declaration lookups need its semantic model. The file name is normalized once in resolve and
 * handed down in that form, and the routine around the line decides which locals and parameters
 * are seen.
 */
#include "EditorNavigationResolver.h"

#include "EditorFileName.h"
#include "EditorRoutineRange.h"
#include "EditorSymbolLookup.h"
#include "semantics/RuntimeConstants.h"
#include "semantics/SystemFunctionFacts.h"
#include "support/NameComparison.h"
#include "support/PathRules.h"
#include "syntax/SyntaxTree.h"
#include "syntax/Tokenizer.h"

#include <algorithm>
#include <array>

namespace Morvane {

namespace {

// The name is cut from the line as written, suffix characters included. startColumn counts from 1,
// while token.Offset counts from 0.
struct HoveredIdentifier {
    Token token;
    QString name;
    int startColumn = 0;
    int length = 0;
};

// The suffix characters are accepted at any position, so a name such as count$ is taken as a whole
// and the pointer may also rest on its suffix.
bool IsIdentifierCharacter(QChar c) {
    return c.isLetter() || c.isDigit() || c == u'_' || c == u'!' || c == u'#' || c == u'$' ||
           c == u'%';
}

// Only fileName is normalized here; normalizedFile must already have gone through
// normalizedEditorFileName.
bool sameFile(const QString &fileName, const QString &normalizedFile) {
    return samePath(normalizedEditorFileName(fileName), normalizedFile);
}

std::optional<HoveredIdentifier> TryGetHoveredIdentifier(const QString &lineText,
                                                         const QString &fileName, int lineNumber,
                                                         int columnNumber) {
    const qsizetype index = qsizetype(columnNumber) - 1;
    // The pointer must be on a character of the name: in "foo(" column 3 finds foo, but column 4
    // is the parenthesis and finds nothing.
    if (index < 0 || index >= lineText.size() || !IsIdentifierCharacter(lineText[index]))
        return std::nullopt;

    // The whole line is read first: a line the tokenizer rejects resolves nowhere.
    std::vector<Token> tokens;
    try {
        tokens = Tokenizer::tokenizeAll(lineText, fileName, lineNumber);
    } catch (const SyntaxErrorException &) {
        return std::nullopt;
    }

    for (const Token &token : tokens) {
        // Tokens are taken in ascending offset order, so once one starts beyond the pointer no
        // later one can cover it. This also ends the search when the pointer is on a token of
        // another type, which the next test skips.
        if (token.Offset > index)
            return std::nullopt;
        if (token.Type != eTokenType::Identifier && token.Type != eTokenType::SystemFunction)
            continue;
        // The end is read from the line, not from the token. In "Print count$" the token starts at
        // offset 6 and the scan stops at 12, giving column 7 and length 6.
        qsizetype end = token.Offset;
        while (end < lineText.size() && IsIdentifierCharacter(lineText[end]))
            ++end;
        if (token.Offset <= index && index < end)
            return HoveredIdentifier{token, lineText.sliced(token.Offset, end - token.Offset),
                                     token.Offset + 1, int(end - token.Offset)};
    }
    return std::nullopt;
}

// Keys in order, each preferring the higher value: declared in this file on this very line; in
// this file on this line or before; the declaration line when at most the line (any file).
const DeclaredSymbol *SelectBestSymbol(const DeclaredSymbolList &symbols, const QString &name,
                                       const QString &file, int line) {
    if (!symbols)
        return nullptr;
    const DeclaredSymbol *best = nullptr;
    std::array<int, 3> bestKeys{};
    for (const DeclaredSymbol &symbol : *symbols) {
        if (!namesEqual(symbol.Name, name))
            continue;
        const bool inFile = sameFile(symbol.FileName, file);
        const std::array<int, 3> keys{inFile && symbol.LineNumber == line,
                                      inFile && symbol.LineNumber <= line,
                                      symbol.LineNumber <= line ? symbol.LineNumber : 0};
        // The first match is taken even when its keys are all 0, so a name declared only further
        // down still resolves. On equal keys the earlier symbol stays. The pointer leads into the
        // model's list and must not outlive it.
        if (!best || keys > bestKeys) {
            best = &symbol;
            bestKeys = keys;
        }
    }
    return best;
}

const DeclaredSymbol *TryResolveVariable(const SemanticModel &model, const RoutineSymbol *routine,
                                         const QString &file, int line, const QString &name) {
    // An inner scope hides the outer ones by name alone: a local declared after the line still
    // wins over a parameter or global of that name. Without a routine only globals are searched.
    if (routine) {
        if (const DeclaredSymbol *local = SelectBestSymbol(routine->Locals, name, file, line))
            return local;
        if (const DeclaredSymbol *parameter =
                SelectBestSymbol(routine->Parameters, name, file, line))
            return parameter;
    }
    return SelectBestSymbol(model.GlobalSymbols, name, file, line);
}

// The names before the hovered one in a chain joined by ".", outermost first (a, b for c in
// a.b.c). A member access written with "\" or through an index does not count.
std::optional<QStringList> TryGetMemberTargetSegments(const QString &lineText, int tokenOffset) {
    // Reads backwards from the hovered name. For c at offset 4 in a.b.c it steps over the dot,
    // prepends b, steps over the next dot and prepends a, then stops at the start of the line.
    qsizetype i = tokenOffset;
    const auto skipSpaceBackwards = [&] {
        while (i > 0 && lineText[i - 1].isSpace())
            --i;
    };
    skipSpaceBackwards();
    if (i == 0 || lineText[i - 1] != u'.')
        return std::nullopt;
    --i;

    QStringList segments;
    while (true) {
        skipSpaceBackwards();
        const qsizetype end = i;
        while (i > 0 && IsIdentifierCharacter(lineText[i - 1]))
            --i;
        // No characters were read when something else stands before the dot, such as the ")" in
        // a(1).b; a segment that starts with a digit is no name either. One bad segment rejects
        // the whole chain.
        if (i == end || !(lineText[i].isLetter() || lineText[i] == u'_'))
            return std::nullopt;
        segments.prepend(lineText.sliced(i, end - i));
        skipSpaceBackwards();
        if (i == 0 || lineText[i - 1] != u'.')
            return segments;
        --i;
    }
}

const FieldSymbol *TryResolveMemberField(const SemanticModel &model, const RoutineSymbol *routine,
                                         const QString &file, int line, const QString &lineText,
                                         int tokenOffset, const QString &name) {
    const std::optional<QStringList> segments = TryGetMemberTargetSegments(lineText, tokenOffset);
    if (!segments)
        return nullptr;
    const DeclaredSymbol *variable =
        TryResolveVariable(model, routine, file, line, segments->front());
    if (!variable)
        return nullptr;
    const TypeSymbol *type = findUserType(model, variable->Type, variable->UserDefinedTypeName);
    // For a.b.c the type of a is known here, the loop finds b in it and moves on to the type of b,
    // and c is looked up last. A missing field, or one whose type is not user-defined, ends the
    // walk with null.
    for (qsizetype k = 1; type && k < segments->size(); ++k) {
        const FieldSymbol *field = findFieldSymbol(*type, segments->at(k));
        type = field ? findUserType(model, field->Type, field->UserDefinedTypeName) : nullptr;
    }
    return type ? findFieldSymbol(*type, name) : nullptr;
}

EditorNavigationTarget helpTarget(const HoveredIdentifier &hovered, const QString &slug) {
    // The values follow the member order of EditorNavigationTarget, here and in declarationTarget,
    // so reordering those members means changing both.
    return {EditorNavigationTargetKind::Help,
            hovered.startColumn,
            hovered.length,
            slug,
            std::nullopt,
            0,
            0};
}

EditorNavigationTarget declarationTarget(const HoveredIdentifier &hovered, const QString &fileName,
                                         int lineNumber, int columnNumber) {
    return {EditorNavigationTargetKind::Declaration,
            hovered.startColumn,
            hovered.length,
            std::nullopt,
            fileName,
            lineNumber,
            columnNumber};
}

std::optional<EditorNavigationTarget> resolve(const EditorAnalysis *analysis,
                                              const QString &fileName, int lineNumber,
                                              int columnNumber, const QString &lineText) {
    if (lineNumber < 1 || columnNumber < 1 || lineText.isEmpty())
        return std::nullopt;
    const QString file = normalizedEditorFileName(fileName);
    const std::optional<HoveredIdentifier> hovered =
        TryGetHoveredIdentifier(lineText, file, lineNumber, columnNumber);
    if (!hovered)
        return std::nullopt;

    // Help is tried before the analysis is looked at, so it also works when there is none.
    if (hovered->token.Type == eTokenType::SystemFunction)
        return helpTarget(*hovered, SystemFunctionFacts::GetHelpSlug(
                                        std::get<eSystemFunction>(hovered->token.Value)));
    // A listed constant with a known prefix leads to help even if the program declares the same
    // name. One without such a prefix goes on to the declaration lookups.
    if (RuntimeConstants::Names().contains(hovered->name))
        if (const std::optional<QString> slug =
                EditorNavigationResolver::TryGetRuntimeConstantHelpSlug(hovered->name))
            return helpTarget(*hovered, *slug);

    if (!analysis || !analysis->SemanticModel)
        return std::nullopt;
    const SemanticModel &model = *analysis->SemanticModel;
    const RoutineSymbol *routine = FindEnclosingRoutine(model, file, lineNumber);

    // Fields come before variables, so x in p.x leads to the field even when a variable x exists.
    if (const FieldSymbol *field = TryResolveMemberField(model, routine, file, lineNumber, lineText,
                                                         hovered->token.Offset, hovered->name))
        return declarationTarget(*hovered, field->FileName, field->LineNumber, field->ColumnNumber);
    if (const DeclaredSymbol *symbol =
            TryResolveVariable(model, routine, file, lineNumber, hovered->name))
        return declarationTarget(*hovered, symbol->FileName, symbol->LineNumber,
                                 symbol->ColumnNumber);
    // Routines come last, so a variable of the same name hides them. They are matched by name
    // only, in any file, and the first in the list wins.
    if (model.Routines)
        for (const RoutineSymbol &candidate : *model.Routines)
            if (namesEqual(candidate.Name, hovered->name))
                return declarationTarget(*hovered, candidate.FileName, candidate.LineNumber,
                                         candidate.ColumnNumber);
    return std::nullopt;
}

} // namespace

std::optional<QString>
EditorNavigationResolver::TryGetRuntimeConstantHelpSlug(const QString &name) {
    static const std::array<std::pair<QString, QString>, 4> groups{{
        {QStringLiteral("key_"), QStringLiteral("keyboard-constants")},
        {QStringLiteral("joy_"), QStringLiteral("controller-constants")},
        {QStringLiteral("blend_"), QStringLiteral("blend-mode-constants")},
        {QStringLiteral("scale_"), QStringLiteral("scale-mode-constants")},
    }};
    // Only the prefix is tested: KEY_ followed by anything gives the keyboard page. That the
    // constant exists is checked by resolve beforehand.
    for (const auto &[prefix, slug] : groups)
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            return slug;
    return std::nullopt;
}

bool EditorNavigationResolver::TryResolve(const EditorAnalysis *analysis, const QString &fileName,
                                          int lineNumber, int columnNumber, const QString &lineText,
                                          std::optional<EditorNavigationTarget> &target) {
    target = resolve(analysis, fileName, lineNumber, columnNumber, lineText);
    return target.has_value();
}

} // namespace Morvane
