/*
 * Builds the syntax tree from lines already split into tokens, by recursive descent for statements
 * and precedence climbing for expressions. State owns the lines and an index into them. A block
 * statement reads its header with a TokenReader, moves the index on, has the body parsed up to the
 * closing line and then consumes that line itself. Expressions stay within one line and advance
 * only the reader. Nodes live in one arena, which the returned program keeps alive. Depth is
 * bounded while parsing, and labels are validated once the tree is complete.
 */
#include "Parser.h"

#include "BinaryOperatorFacts.h"
#include "LabelValidator.h"
#include "SyntaxArena.h"
#include "SyntaxErrorException.h"
#include "SyntaxTree.h"

#include "support/Errors.h"
#include "support/NameComparison.h"

#include <QVarLengthArray>

namespace Morvane {

namespace {

// A list's elements gather on the stack, so that the list is made once at its final size.
template <typename T>
using ListItems = QVarLengthArray<const T *, 8>;

SyntaxErrorException errorAt(const SourceLine &line, int column, const QString &message) {
    return SyntaxErrorException(line.FileName, line.LineNumber, column, message);
}

// Token offsets count from zero and columns from one, so a token at offset 4 is reported in column
// 5.
SyntaxPosition positionOf(const SourceLine &line, const Token &token) {
    return {line.FileName, line.LineNumber, token.Offset + 1};
}

// Errors raised "at the opening line" point at its first token.
int firstColumn(const SourceLine &line) {
    return line.Tokens->empty() ? 1 : line.Tokens->front().Offset + 1;
}

bool startsWithKeyword(const SourceLine &line, eKeyword keyword) {
    return !line.Tokens->empty() && line.Tokens->front().isKeyword(keyword);
}

// The line starts "End" followed by the keyword; what follows is checked by the block.
bool startsWithEnd(const SourceLine &line, eKeyword keyword) {
    const auto &tokens = *line.Tokens;
    // The size test keeps tokens[1] in range for a line that holds End alone.
    return tokens.size() >= 2 && tokens[0].isKeyword(eKeyword::End) && tokens[1].isKeyword(keyword);
}

// Ends both a Then body and an ElseIf body. ParseIfStatement then looks at the line again to learn
// which of the three it stopped at.
bool isIfPartEnd(const SourceLine &line) {
    return startsWithKeyword(line, eKeyword::ElseIf) || startsWithKeyword(line, eKeyword::Else) ||
           startsWithEnd(line, eKeyword::If);
}

// Only the first keyword is looked at for Case, so a Case Else line ends the body before it as
// well.
bool isCasePartEnd(const SourceLine &line) {
    return startsWithKeyword(line, eKeyword::Case) || startsWithEnd(line, eKeyword::Select);
}

QString unexpected(const QString &what) {
    return QStringLiteral("syntax error: unexpected '") + what + u'\'';
}

QString expectedQuoted(QStringView what) {
    return QStringLiteral("syntax error: expected '") + what.toString() + u'\'';
}

// A block that runs to the end of the lines fails at its opening line.
SyntaxErrorException missingCloserError(const SourceLine &openingLine, QStringView closer) {
    return errorAt(openingLine, firstColumn(openingLine), expectedQuoted(closer));
}

// Most operators are one character; comparing that unit keeps the hot paths cheap. Zero
// for any other token.
char16_t operatorUnit(const Token &token) {
    if (token.Type != eTokenType::Operator)
        return 0;
    const QString *text = std::get_if<QString>(&token.Value);
    return text && text->size() == 1 ? text->front().unicode() : 0;
}

bool isOperatorChar(const Token &token, char16_t c) {
    // An operator of two units gives zero above, so "<=" does not match u'<'.
    return operatorUnit(token) == c;
}

// Compares units, not a literal whose length a call would measure on every comparison.
bool isTwoUnits(const QString &text, char16_t first, char16_t second) {
    return text.size() == 2 && text[0] == first && text[1] == second;
}

// Unary operators bind tighter than every binary operator.
int GetUnaryPrecedence(const Token &token) {
    // One above Power makes "-a ^ b" parse as (-a) ^ b, and "Not a = b" as (Not a) = b. Zero tells
    // ParseOperand that the token opens no unary expression.
    if (isOperatorChar(token, u'+') || isOperatorChar(token, u'-') ||
        token.isKeyword(eKeyword::Not))
        return binaryOperatorFacts(eBinaryOperator::Power).Precedence + 1;
    return 0;
}

// ParseOperand calls this only after GetUnaryPrecedence gave a positive value, so both must accept
// the same tokens. A token known only to GetUnaryPrecedence would end in the throw.
eUnaryOperator GetUnaryOperator(const Token &token) {
    if (isOperatorChar(token, u'+'))
        return eUnaryOperator::Plus;
    if (isOperatorChar(token, u'-'))
        return eUnaryOperator::Negate;
    if (token.isKeyword(eKeyword::Not))
        return eUnaryOperator::Not;
    throw InvalidOperationError(QStringLiteral("Unsupported unary operator '") +
                                tokenValueText(token.Value) + u'\'');
}

// The infix operator the token spells, if any.
std::optional<eBinaryOperator> binaryOperatorOf(const Token &token) {
    if (token.Type == eTokenType::Keyword) {
        // The token's Type decides which alternative of Value is read, here and in the functions
        // below. std::get throws when the two disagree.
        switch (std::get<eKeyword>(token.Value)) {
        case eKeyword::Or:
            return eBinaryOperator::Or;
        case eKeyword::And:
            return eBinaryOperator::And;
        case eKeyword::Mod:
            return eBinaryOperator::Mod;
        default:
            return std::nullopt;
        }
    }
    if (token.Type != eTokenType::Operator)
        return std::nullopt;
    const QString &text = token.text();
    if (isTwoUnits(text, u'<', u'>'))
        return eBinaryOperator::NotEqual;
    if (isTwoUnits(text, u'<', u'='))
        return eBinaryOperator::LessOrEqual;
    if (isTwoUnits(text, u'>', u'='))
        return eBinaryOperator::GreaterOrEqual;
    // Zero matches no case, so a longer operator that was not handled above falls through to the
    // default.
    switch (text.size() == 1 ? text.front().unicode() : 0) {
    case u'=':
        return eBinaryOperator::Equal;
    case u'<':
        return eBinaryOperator::Less;
    case u'>':
        return eBinaryOperator::Greater;
    case u'+':
        return eBinaryOperator::Add;
    case u'-':
        return eBinaryOperator::Subtract;
    case u'*':
        return eBinaryOperator::Multiply;
    case u'/':
        return eBinaryOperator::Divide;
    case u'^':
        return eBinaryOperator::Power;
    default:
        return std::nullopt;
    }
}

// The default branch is for numbers, since ParseAtom calls this for numbers, strings and Booleans
// only. The integer alternative is tried first, and what is left must be a double.
LiteralValue literalValueOf(const Token &token) {
    switch (token.Type) {
    case eTokenType::Boolean:
        return std::get<eBooleanValue>(token.Value) == eBooleanValue::True;
    case eTokenType::String:
        return token.text();
    default:
        if (const auto *integer = std::get_if<qint64>(&token.Value))
            return *integer;
        return std::get<double>(token.Value);
    }
}

// True at the first "=" outside parentheses and brackets, so a command call whose
// arguments hold a top-level "=" is taken for an assignment.
bool IsAssignmentStatement(const std::vector<Token> &tokens) {
    // In "a[i = 1] = 2" the first "=" is met with brackets at 1 and passed over, and the second is
    // met with both counters at 0 and returns true.
    int parentheses = 0;
    int brackets = 0;
    for (const Token &token : tokens) {
        // This also passes over operators of two units, so the "=" within "<=" does not make an
        // assignment.
        if (token.Type != eTokenType::Operator || token.text().size() != 1)
            continue;
        switch (token.text().front().unicode()) {
        case u'(':
            ++parentheses;
            break;
        case u')':
            --parentheses;
            break;
        case u'[':
            ++brackets;
            break;
        case u']':
            --brackets;
            break;
        case u'=':
            if (parentheses == 0 && brackets == 0)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Levels deeper in the tree while it lives.
class DepthLevel {
public:
    // The compound assignment yields the counter itself, so m_depth refers to the caller's
    // variable, already raised. The destructor takes off the same number, which restores the level
    // on an early return and on an exception too.
    explicit DepthLevel(int &depth, int levels = 1)
        : m_depth(depth += levels)
        , m_levels(levels) {}
    ~DepthLevel() { m_depth -= m_levels; }

    // A copy would lower the counter a second time when destroyed.
    DepthLevel(const DepthLevel &) = delete;
    DepthLevel &operator=(const DepthLevel &) = delete;

private:
    int &m_depth;
    const int m_levels;
};

} // namespace

// A cursor over the tokens of one line.
class Parser::TokenReader {
public:
    // Keeps references to the line and its tokens, so the line must outlive the reader. The
    // position is the number of leading tokens the caller has dealt with already: 1 after a
    // keyword such as While, 2 after "End If", 0 to read the line from its start.
    TokenReader(const SourceLine &line, std::size_t position)
        : Line(line)
        , Tokens(*line.Tokens)
        , Position(position) {}

    const SourceLine &Line;
    const std::vector<Token> &Tokens;
    std::size_t Position;

    bool atEnd() const { return Position >= Tokens.size(); }

    // Does not report a syntax error at the end of the line, because callers are expected to test
    // atEnd first, as ParseOperand does.
    const Token &Current() const {
        if (atEnd())
            throw InvalidOperationError(QStringLiteral("No current token is available."));
        return Tokens[Position];
    }

    // The reference points into the line's tokens and not into the reader, so ParseOperand can
    // keep an operator token while its operand is being read.
    const Token &Consume() {
        if (atEnd())
            throw Error(QStringLiteral("syntax error: unexpected end of line"));
        return Tokens[Position++];
    }

    // Moves on only when the token matches, so callers can try one alternative after another at
    // the same position.
    bool MatchOperator(char16_t text) {
        if (atEnd() || !isOperatorChar(Tokens[Position], text))
            return false;
        ++Position;
        return true;
    }

    bool MatchKeyword(eKeyword keyword) {
        if (atEnd() || !Tokens[Position].isKeyword(keyword))
            return false;
        ++Position;
        return true;
    }

    const Token &ConsumeIdentifier() {
        if (atEnd() || Tokens[Position].Type != eTokenType::Identifier)
            throw Error(QStringLiteral("syntax error: expected identifier"));
        return Tokens[Position++];
    }

    // A field may bear a keyword's name (the map types' Type): after "." it names the field.
    QString ConsumeMemberName() {
        // A keyword token carries an eKeyword and not a text, so the member gets the spelling from
        // the keyword table.
        if (!atEnd() && Tokens[Position].Type == eTokenType::Keyword)
            return toString(std::get<eKeyword>(Tokens[Position++].Value));
        return ConsumeIdentifier().text();
    }

    // A failed match leaves Position where it was, so the error points at the token found in place
    // of the expected one, or just past the end of the line.
    void ExpectOperator(char16_t text) {
        if (!MatchOperator(text))
            throw Error(expectedQuoted(QString(QChar(text))));
    }

    void ExpectKeyword(eKeyword keyword) {
        if (!MatchKeyword(keyword))
            throw Error(expectedQuoted(toString(keyword)));
    }

    void ExpectEnd() const {
        if (!atEnd())
            throw Error(QStringLiteral("syntax error: unexpected token '") +
                        tokenValueText(Tokens[Position].Value) + u'\'');
    }

    // Of the token at Position, or past the end of the line.
    int column() const { return atEnd() ? int(Line.Text.size()) + 1 : Tokens[Position].Offset + 1; }

    // At the token at Position, or past the end of the line.
    SyntaxErrorException Error(const QString &message) const { return Error(column(), message); }

    SyntaxErrorException Error(int column, const QString &message) const {
        return errorAt(Line, column, message);
    }

    SyntaxPosition positionOf(const Token &token) const { return Morvane::positionOf(Line, token); }
};

// One parse: every logical line, and the index of the next one to parse.
class Parser::State {
public:
    explicit State(std::vector<SourceLine> lines)
        : Lines(std::move(lines)) {}

    // The program shares the ownership of the arena that holds it.
    std::shared_ptr<const ProgramSyntax> ParseProgram() {
        ListItems<StatementSyntax> statements;
        // Each call either throws or moves Index past at least the line it began on, and that is
        // what ends this loop. A new statement method has to keep to this.
        while (Index < Lines.size())
            statements.push_back(ParseStatement());
        // The aliasing constructor joins the arena's reference count to the program's address.
        // State drops its own reference when Parse returns, and from then on this count keeps the
        // nodes alive.
        return std::shared_ptr<const ProgramSyntax>(m_arena,
                                                    make<ProgramSyntax>(makeList(statements)));
    }

    // Without them the label checks have nothing to find.
    bool HasLabelsOrGotos = false;

private:
    using Expression = const ExpressionSyntax *;
    using Statement = const StatementSyntax *;

    // An expression and its height: the levels from it down to its deepest leaf, itself
    // included. An operator or suffix chain grows upward and pushes what it has parsed a level
    // down with each link, so a chain checks its height against the limit as it grows.
    struct Parsed {
        Expression syntax = nullptr;
        int height = 1;
    };

    // The vector is const, so a reference to an opening line stays valid while Index moves through
    // the body. The block statements rely on this for their positions and errors.
    const std::vector<SourceLine> Lines;
    std::size_t Index = 0;
    // The level of the node being parsed, counted as the syntax dump indents; the program's
    // own statements are elements of its list, two levels below it.
    int m_depth = 2;
    // Holds every node and list of the parse.
    const std::shared_ptr<SyntaxArena> m_arena = std::make_shared<SyntaxArena>();

    // Nodes are handed out as pointers to const, so whatever a node refers to is built first and
    // passed to its constructor. This is why the statement methods make their node last.
    template <typename T, typename... Arguments>
    const T *make(Arguments &&...arguments) const {
        return m_arena->make<T>(std::forward<Arguments>(arguments)...);
    }

    template <typename T>
    SyntaxList<T> makeList(const ListItems<T> &items) const {
        return m_arena->makeList<T>(items);
    }

    const SourceLine &CurrentLine() const { return Lines[Index]; }
    bool atEndOfLines() const { return Index >= Lines.size(); }

    // Fails at the column when a node of the height, made at the current level, would reach
    // below the deepest level allowed.
    void checkDepth(const SourceLine &line, int column, int height = 1) const {
        // The node itself takes the current level, hence the minus one. At m_depth 10 a node of
        // height 3 covers levels 10 to 12, and 12 is what must not exceed the limit.
        if (m_depth + height - 1 > Parser::MaxNestingDepth)
            throw errorAt(line, column, QStringLiteral("syntax error: nesting is too deep"));
    }

    // A suffix just read takes the expression before it as its target, a level down.
    void checkSuffixTarget(const TokenReader &reader, const Parsed &target) const {
        // The suffix token is expected at Position - 1, so this has to run before anything after
        // the suffix is consumed. The plus one stands for the new node: a target of height 2 gives
        // a node of height 3.
        checkDepth(reader.Line, reader.Tokens[reader.Position - 1].Offset + 1, target.height + 1);
    }

    // Chooses the method from the first tokens of the line without consuming anything. The chosen
    // method starts again on the same line and skips its keyword by position, so it trusts the
    // choice made here.
    Statement ParseStatement() {
        const SourceLine &line = CurrentLine();
        const auto &tokens = *line.Tokens;
        // Empty lines are not skipped among statements. ParseStatementsUntil passes them on and
        // they fail here, while the bodies of Type and Enum do skip them.
        if (tokens.empty())
            throw errorAt(line, 1, QStringLiteral("syntax error: expected statement"));
        const Token &first = tokens.front();
        // Nested blocks recurse through this method, so a block nested too deeply stops at its
        // first statement beyond the limit, before the parser descends any further.
        checkDepth(line, first.Offset + 1);
        const auto failAtFirst = [&](const QString &what) {
            return errorAt(line, first.Offset + 1, unexpected(what));
        };
        if (first.Type == eTokenType::Keyword) {
            switch (std::get<eKeyword>(first.Value)) {
            case eKeyword::While:
                return ParseWhileStatement();
            case eKeyword::Do:
                return ParseDoLoopStatement();
            case eKeyword::Goto:
                return ParseGotoStatement();
            case eKeyword::If:
                return ParseIfStatement();
            case eKeyword::Select:
                return ParseSelectStatement();
            case eKeyword::Function:
                return ParseFunctionDeclarationStatement();
            case eKeyword::Sub:
                return ParseSubDeclarationStatement();
            case eKeyword::Type:
                return ParseTypeDeclarationStatement();
            case eKeyword::Enum:
                return ParseEnumDeclarationStatement();
            case eKeyword::For:
                return ParseForStatement();
            case eKeyword::Repeat:
                return ParseRepeatStatement();
            case eKeyword::Const:
                return ParseConstStatement();
            case eKeyword::Dim:
                return ParseDimStatement();
            case eKeyword::Return:
                return ParseReturnStatement();
            // A closer or clause keyword comes here when the innermost open block does not end at
            // it, such as Loop inside a While body, or Next with no For open.
            case eKeyword::Wend:
            case eKeyword::Loop:
            case eKeyword::Import:
            case eKeyword::ElseIf:
            case eKeyword::Else:
            case eKeyword::Case:
            case eKeyword::Field:
            case eKeyword::Next:
            case eKeyword::Until:
                throw failAtFirst(toString(std::get<eKeyword>(first.Value)));
            case eKeyword::End:
                // These pairs are reported whole, as in "End If". End by itself, or before another
                // token, goes on to ParseExpressionStatement and is rejected in ParseAtom.
                for (eKeyword closed : {eKeyword::If, eKeyword::Select, eKeyword::Function,
                                        eKeyword::Sub, eKeyword::Type, eKeyword::Enum}) {
                    if (startsWithEnd(line, closed))
                        throw failAtFirst(QStringLiteral("End ") + toString(closed));
                }
                break;
            default:
                break;
            }
        }
        // The label test comes first, so "a: b = 1" is taken for a label and then fails, because
        // ParseLabelStatement wants the line to end after the colon.
        if (tokens.size() >= 2 && first.Type == eTokenType::Identifier) {
            if (isOperatorChar(tokens[1], u':'))
                return ParseLabelStatement();
            if (IsAssignmentStatement(tokens))
                return ParseAssignmentStatement();
        }
        return ParseExpressionStatement();
    }

    // Statements up to the line where isEnd holds, which is left for the caller; they are the
    // elements of a list field of the node being parsed.
    template <typename IsEnd>
    SyntaxList<StatementSyntax> ParseStatementsUntil(IsEnd isEnd, const SourceLine &openingLine,
                                                     QStringView closer) {
        // One level is for the list and one for its elements.
        const DepthLevel elements(m_depth, 2);
        ListItems<StatementSyntax> statements;
        while (!atEndOfLines()) {
            const SourceLine &line = CurrentLine();
            // The closer has to be tested before ParseStatement, which would reject it as
            // unexpected. A nested block consumes its own closing line, so the first match seen
            // here belongs to this block.
            if (!line.Tokens->empty() && isEnd(line))
                return makeList(statements);
            statements.push_back(ParseStatement());
        }
        throw missingCloserError(openingLine, closer);
    }

    // The block adds one level and ParseStatementsUntil two more, so an If at level 2 has the
    // statements of its Then block at level 5, and an If nested there has its own at level 8.
    const BlockSyntax *ParseBlockUntil(auto isEnd, const SourceLine &openingLine,
                                       QStringView closer) {
        const DepthLevel block(m_depth);
        return make<BlockSyntax>(ParseStatementsUntil(isEnd, openingLine, closer));
    }

    // A line of only its one or two keywords (Else, Repeat, Wend, End If ...).
    void ParseKeywordLine(std::size_t keywordCount) {
        TokenReader(CurrentLine(), keywordCount).ExpectEnd();
        ++Index;
    }

    // Serves If and ElseIf alike. Then is required and must be the last token, so a statement
    // written after it on the same line is an error.
    Expression ParseConditionHeader(TokenReader &reader) {
        // Tested here to name the missing condition, as ParseOperand would only ask for an
        // expression.
        if (reader.atEnd())
            throw reader.Error(QStringLiteral("syntax error: expected condition"));
        auto condition = ParseExpression(reader);
        reader.ExpectKeyword(eKeyword::Then);
        reader.ExpectEnd();
        return condition;
    }

    Statement ParseIfStatement() {
        const SourceLine &ifLine = CurrentLine();
        const QStringView closer = u"End If";
        TokenReader reader(ifLine, 1);
        auto condition = ParseConditionHeader(reader);
        ++Index;
        // Running out of lines throws, so on return the current line is an ElseIf, Else or End If
        // line. That is why CurrentLine may be read below without testing for the end of the
        // lines.
        auto thenBlock = ParseBlockUntil(isIfPartEnd, ifLine, closer);

        ListItems<ElseIfClauseSyntax> elseIfClauses;
        while (startsWithKeyword(CurrentLine(), eKeyword::ElseIf)) {
            // A clause is an element of the If statement's list, so its condition and body count
            // from two levels further down. The guard ends with each pass, so the next clause
            // starts from the same level.
            const DepthLevel clause(m_depth, 2);
            const SourceLine &elseIfLine = CurrentLine();
            TokenReader elseIfReader(elseIfLine, 1);
            auto elseIfCondition = ParseConditionHeader(elseIfReader);
            ++Index;
            auto body = ParseBlockUntil(isIfPartEnd, ifLine, closer);
            elseIfClauses.push_back(make<ElseIfClauseSyntax>(
                positionOf(elseIfLine, elseIfLine.Tokens->front()), elseIfCondition, body));
        }

        const BlockSyntax *elseBlock = nullptr;
        if (startsWithKeyword(CurrentLine(), eKeyword::Else)) {
            ParseKeywordLine(1);
            // Only End If ends this body. A second Else, or an ElseIf after Else, therefore
            // reaches ParseStatement and is reported as unexpected.
            elseBlock = ParseBlockUntil(
                [](const SourceLine &line) { return startsWithEnd(line, eKeyword::If); }, ifLine,
                closer);
        }
        ParseKeywordLine(2);
        // Index is already past End If here, so the position has to come from the saved opening
        // line.
        return make<IfStatementSyntax>(positionOf(ifLine, ifLine.Tokens->front()), condition,
                                       thenBlock, makeList(elseIfClauses), elseBlock);
    }

    Statement ParseSelectStatement() {
        const SourceLine &selectLine = CurrentLine();
        const QStringView closer = u"End Select";
        TokenReader reader(selectLine, 1);
        auto expression = ParseExpression(reader);
        reader.ExpectEnd();
        ++Index;

        ListItems<CaseClauseSyntax> cases;
        const BlockSyntax *defaultCase = nullptr;
        // A Select followed directly by End Select is accepted and gives an empty list of cases.
        while (!atEndOfLines() && !startsWithEnd(CurrentLine(), eKeyword::Select)) {
            const SourceLine &caseLine = CurrentLine();
            // Between the Select line and the first Case nothing else may stand, not even an empty
            // line, for which firstColumn gives column 1.
            if (!startsWithKeyword(caseLine, eKeyword::Case))
                throw errorAt(caseLine, firstColumn(caseLine),
                              QStringLiteral("syntax error: expected 'Case' or 'End Select'"));
            TokenReader caseReader(caseLine, 1);
            if (caseReader.MatchKeyword(eKeyword::Else)) {
                caseReader.ExpectEnd();
                ++Index;
                // The Case Else body runs to End Select, so it has to be the last one. A further
                // Case line is reported as unexpected by ParseStatement.
                defaultCase = ParseBlockUntil(
                    [](const SourceLine &line) { return startsWithEnd(line, eKeyword::Select); },
                    selectLine, closer);
                break;
            }
            // Made after the Case Else branch, because the default block is a direct field of the
            // Select and is not an element of the clause list.
            const DepthLevel clause(m_depth, 2);
            ListItems<CaseItemSyntax> items;
            do {
                items.push_back(ParseCaseItem(caseReader));
            } while (caseReader.MatchOperator(u','));
            caseReader.ExpectEnd();
            ++Index;
            auto body = ParseBlockUntil(isCasePartEnd, selectLine, closer);
            cases.push_back(make<CaseClauseSyntax>(positionOf(caseLine, caseLine.Tokens->front()),
                                                   makeList(items), body));
        }
        // A body that runs out of lines throws by itself. This test catches the lines ending
        // before any Case was opened, as when the Select line is the last one.
        if (atEndOfLines())
            throw missingCloserError(selectLine, closer);
        ParseKeywordLine(2);
        return make<SelectStatementSyntax>(positionOf(selectLine, selectLine.Tokens->front()),
                                           expression, makeList(cases), defaultCase);
    }

    const CaseItemSyntax *ParseCaseItem(TokenReader &reader) {
        const DepthLevel element(m_depth, 2);
        auto start = ParseExpression(reader);
        // The item has no token of its own and takes the column of its start expression. A binary
        // expression is placed at its operator, so for "Case a + 1" this is the column of the
        // plus.
        const SyntaxPosition position{reader.Line.FileName, reader.Line.LineNumber,
                                      start->ColumnNumber};
        if (reader.MatchKeyword(eKeyword::To))
            return make<CaseRangeSyntax>(position, start, ParseExpression(reader));
        return make<CaseValueSyntax>(position, start);
    }

    // The condition is null exactly when the kind is None, and ParseDoLoopStatement tests the
    // pointer to learn whether a line had a condition.
    struct DoLoopCondition {
        eDoLoopConditionKind kind = eDoLoopConditionKind::None;
        Expression condition = nullptr;
    };

    // Reads the rest of a Do line or a Loop line. Anything other than one While or Until condition
    // fails, either in ParseExpression or at the end check.
    DoLoopCondition ParseOptionalDoLoopCondition(TokenReader &reader) {
        DoLoopCondition result;
        if (reader.MatchKeyword(eKeyword::While))
            result = {eDoLoopConditionKind::While, ParseExpression(reader)};
        else if (reader.MatchKeyword(eKeyword::Until))
            result = {eDoLoopConditionKind::Until, ParseExpression(reader)};
        reader.ExpectEnd();
        return result;
    }

    Statement ParseDoLoopStatement() {
        const SourceLine &doLine = CurrentLine();
        TokenReader reader(doLine, 1);
        DoLoopCondition top = ParseOptionalDoLoopCondition(reader);
        ++Index;
        auto body = ParseBlockUntil(
            [](const SourceLine &line) { return startsWithKeyword(line, eKeyword::Loop); }, doLine,
            u"Loop");

        const SourceLine &loopLine = CurrentLine();
        TokenReader loopReader(loopLine, 1);
        DoLoopCondition bottom = ParseOptionalDoLoopCondition(loopReader);
        // The condition on the Loop line is parsed in full before this test, so a syntax error
        // inside it is reported ahead of the clash.
        if (top.condition && bottom.condition)
            throw errorAt(
                loopLine, firstColumn(loopLine),
                QStringLiteral("syntax error: condition already specified for 'Do' loop"));
        ++Index;

        // With no condition on either line these defaults go into the node: no placement, kind
        // None and a null condition.
        auto placement = eDoLoopConditionPlacement::None;
        DoLoopCondition chosen;
        if (top.condition) {
            placement = eDoLoopConditionPlacement::Top;
            chosen = top;
        } else if (bottom.condition) {
            placement = eDoLoopConditionPlacement::Bottom;
            chosen = bottom;
        }
        return make<DoLoopStatementSyntax>(positionOf(doLine, doLine.Tokens->front()), body,
                                           placement, chosen.kind, chosen.condition);
    }

    Statement ParseForStatement() {
        const SourceLine &forLine = CurrentLine();
        TokenReader reader(forLine, 1);
        const Token &variableToken = reader.ConsumeIdentifier();
        auto variable = make<IdentifierExpressionSyntax>(reader.positionOf(variableToken),
                                                         variableToken.text());
        reader.ExpectOperator(u'=');
        auto startValue = ParseExpression(reader);
        reader.ExpectKeyword(eKeyword::To);
        auto endValue = ParseExpression(reader);
        Expression stepValue = nullptr;
        // Without Step the node gets a null step value; no default is filled in here.
        if (reader.MatchKeyword(eKeyword::Step))
            stepValue = ParseExpression(reader);
        reader.ExpectEnd();
        ++Index;
        auto body = ParseBlockUntil(
            [](const SourceLine &line) { return startsWithKeyword(line, eKeyword::Next); }, forLine,
            u"Next");

        TokenReader nextReader(CurrentLine(), 1);
        // The name after Next is optional, and namesEqual decides whether it fits the loop
        // variable. Only one name is read, so "Next i, j" fails at the comma.
        if (nextReader.Tokens.size() > 1) {
            const Token &named = nextReader.ConsumeIdentifier();
            if (!namesEqual(named.text(), variable->Name))
                throw nextReader.Error(named.Offset + 1, expectedQuoted(variable->Name));
        }
        nextReader.ExpectEnd();
        ++Index;
        return make<ForStatementSyntax>(positionOf(forLine, forLine.Tokens->front()), variable,
                                        startValue, endValue, stepValue, body);
    }

    Statement ParseFunctionDeclarationStatement() {
        const SourceLine &line = CurrentLine();
        TokenReader reader(line, 1);
        const QString name = reader.ConsumeIdentifier().text();
        auto parameters = ParseParameterList(reader);
        // A missing As clause is accepted and leaves the return type null.
        auto returnType = ParseOptionalTypeClause(reader);
        reader.ExpectEnd();
        ++Index;
        auto body = ParseBlockUntil(
            [](const SourceLine &l) { return startsWithEnd(l, eKeyword::Function); }, line,
            u"End Function");
        ParseKeywordLine(2);
        return make<FunctionDeclarationStatementSyntax>(positionOf(line, line.Tokens->front()),
                                                        name, parameters, returnType, body);
    }

    Statement ParseSubDeclarationStatement() {
        const SourceLine &line = CurrentLine();
        TokenReader reader(line, 1);
        const QString name = reader.ConsumeIdentifier().text();
        auto parameters = ParseParameterList(reader);
        // A Sub has no return type, so an As clause after the parameter list fails here.
        reader.ExpectEnd();
        ++Index;
        auto body = ParseBlockUntil(
            [](const SourceLine &l) { return startsWithEnd(l, eKeyword::Sub); }, line, u"End Sub");
        ParseKeywordLine(2);
        return make<SubDeclarationStatementSyntax>(positionOf(line, line.Tokens->front()), name,
                                                   parameters, body);
    }

    // The parentheses are required, also without parameters.
    SyntaxList<ParameterSyntax> ParseParameterList(TokenReader &reader) {
        ListItems<ParameterSyntax> parameters;
        reader.ExpectOperator(u'(');
        // The empty pair is handled before the loop, which needs a name on each pass. "(a,)"
        // therefore fails at the closing parenthesis, where an identifier is expected.
        if (reader.MatchOperator(u')'))
            return makeList(parameters);
        do {
            parameters.push_back(ParseParameter(reader));
        } while (reader.MatchOperator(u','));
        reader.ExpectOperator(u')');
        return makeList(parameters);
    }

    const ParameterSyntax *ParseParameter(TokenReader &reader) {
        const Token &name = reader.ConsumeIdentifier();
        const int arrayRank = ParseOptionalParameterArrayRank(reader);
        auto typeClause = ParseOptionalTypeClause(reader);
        return make<ParameterSyntax>(reader.positionOf(name), name.text(), typeClause, arrayRank);
    }

    // The rank is one more than the number of commas: no parentheses give 0, "()" gives 1 and
    // "(,)" gives 2. No sizes may be written between them.
    int ParseOptionalParameterArrayRank(TokenReader &reader) {
        if (!reader.MatchOperator(u'('))
            return 0;
        int rank = 1;
        while (reader.MatchOperator(u','))
            ++rank;
        reader.ExpectOperator(u')');
        return rank;
    }

    // Null stands for a missing As clause, so callers pass the result on without testing it.
    const TypeClauseSyntax *ParseOptionalTypeClause(TokenReader &reader) {
        if (!reader.MatchKeyword(eKeyword::As))
            return nullptr;
        const Token &name = reader.ConsumeIdentifier();
        return make<TypeClauseSyntax>(reader.positionOf(name), name.text());
    }

    Statement ParseTypeDeclarationStatement() {
        const SourceLine &typeLine = CurrentLine();
        TokenReader reader(typeLine, 1);
        const QString name = reader.ConsumeIdentifier().text();
        reader.ExpectEnd();
        ++Index;

        ListItems<VariableDeclaratorSyntax> fields;
        // An empty line uses continue and so passes through ++Index, while break does not. The End
        // Type line is thus still current when ParseKeywordLine consumes it.
        for (;; ++Index) {
            if (atEndOfLines())
                throw missingCloserError(typeLine, u"End Type");
            const SourceLine &line = CurrentLine();
            if (startsWithEnd(line, eKeyword::Type))
                break;
            if (line.Tokens->empty())
                continue;
            if (!startsWithKeyword(line, eKeyword::Field))
                throw errorAt(line, firstColumn(line),
                              QStringLiteral("syntax error: expected 'Field' or 'End Type'"));
            TokenReader fieldReader(line, 1);
            do {
                // Fields use the same declarator as Dim, so they may have dimensions and an As
                // clause, and several may share one line.
                fields.push_back(ParseVariableDeclarator(fieldReader));
            } while (fieldReader.MatchOperator(u','));
            fieldReader.ExpectEnd();
        }
        ParseKeywordLine(2);
        return make<TypeDeclarationStatementSyntax>(positionOf(typeLine, typeLine.Tokens->front()),
                                                    name, makeList(fields));
    }

    Statement ParseEnumDeclarationStatement() {
        const SourceLine &enumLine = CurrentLine();
        TokenReader reader(enumLine, 1);
        const QString name = reader.ConsumeIdentifier().text();
        reader.ExpectEnd();
        ++Index;

        ListItems<EnumMemberSyntax> members;
        // Advances as the loop over Type fields does: empty lines are stepped over and End Enum
        // stays current after the break.
        for (;; ++Index) {
            if (atEndOfLines())
                throw missingCloserError(enumLine, u"End Enum");
            const SourceLine &line = CurrentLine();
            if (startsWithEnd(line, eKeyword::Enum))
                break;
            if (line.Tokens->empty())
                continue;
            const Token &memberName = line.Tokens->front();
            if (memberName.Type != eTokenType::Identifier)
                throw errorAt(
                    line, memberName.Offset + 1,
                    QStringLiteral("syntax error: expected enum member name or 'End Enum'"));
            TokenReader memberReader(line, 1);
            const DepthLevel element(m_depth, 2);
            // Null marks a member written without a value. No number is worked out for it here.
            Expression value = nullptr;
            if (memberReader.MatchOperator(u'='))
                value = ParseExpression(memberReader);
            // Each member needs a line of its own, since a comma after the value is left unread
            // and fails here.
            memberReader.ExpectEnd();
            members.push_back(
                make<EnumMemberSyntax>(positionOf(line, memberName), memberName.text(), value));
        }
        ParseKeywordLine(2);
        return make<EnumDeclarationStatementSyntax>(positionOf(enumLine, enumLine.Tokens->front()),
                                                    name, makeList(members));
    }

    Statement ParseRepeatStatement() {
        const SourceLine &repeatLine = CurrentLine();
        ParseKeywordLine(1);
        auto body = ParseBlockUntil(
            [](const SourceLine &line) { return startsWithKeyword(line, eKeyword::Until); },
            repeatLine, u"Until");
        TokenReader untilReader(CurrentLine(), 1);
        // The condition is required: a line with Until alone fails in ParseOperand.
        auto untilCondition = ParseExpression(untilReader);
        untilReader.ExpectEnd();
        ++Index;
        return make<RepeatStatementSyntax>(positionOf(repeatLine, repeatLine.Tokens->front()), body,
                                           untilCondition);
    }

    Statement ParseWhileStatement() {
        const SourceLine &whileLine = CurrentLine();
        TokenReader reader(whileLine, 1);
        if (reader.atEnd())
            throw reader.Error(QStringLiteral("syntax error: expected condition"));
        // Parsed before the depth guard for the body is made, because the condition is a direct
        // field of the loop and counts from the loop's own level.
        auto condition = ParseExpression(reader);
        reader.ExpectEnd();
        ++Index;
        // Held as a list, and once more a level deeper in the computed Body.
        const DepthLevel body(m_depth);
        auto statements = ParseStatementsUntil(
            [](const SourceLine &line) { return startsWithKeyword(line, eKeyword::Wend); },
            whileLine, u"Wend");
        ParseKeywordLine(1);
        return make<WhileStatementSyntax>(positionOf(whileLine, whileLine.Tokens->front()),
                                          condition, statements);
    }

    Statement ParseConstStatement() {
        const SourceLine &line = CurrentLine();
        TokenReader reader(line, 1);
        ListItems<ConstantDeclaratorSyntax> constants;
        do {
            constants.push_back(ParseConstantDeclarator(reader));
        } while (reader.MatchOperator(u','));
        reader.ExpectEnd();
        ++Index;
        return make<ConstStatementSyntax>(positionOf(line, line.Tokens->front()),
                                          makeList(constants));
    }

    const ConstantDeclaratorSyntax *ParseConstantDeclarator(TokenReader &reader) {
        const DepthLevel element(m_depth, 2);
        const Token &name = reader.ConsumeIdentifier();
        auto typeClause = ParseOptionalTypeClause(reader);
        // The value is required here, unlike that of an enum member, so a constant without "="
        // fails at this point.
        reader.ExpectOperator(u'=');
        auto value = ParseExpression(reader);
        return make<ConstantDeclaratorSyntax>(reader.positionOf(name), name.text(), typeClause,
                                              value);
    }

    Statement ParseDimStatement() {
        const SourceLine &line = CurrentLine();
        TokenReader reader(line, 1);
        ListItems<VariableDeclaratorSyntax> variables;
        do {
            variables.push_back(ParseVariableDeclarator(reader));
        } while (reader.MatchOperator(u','));
        reader.ExpectEnd();
        ++Index;
        return make<DimStatementSyntax>(positionOf(line, line.Tokens->front()),
                                        makeList(variables));
    }

    const VariableDeclaratorSyntax *ParseVariableDeclarator(TokenReader &reader) {
        const DepthLevel element(m_depth, 2);
        const Token &name = reader.ConsumeIdentifier();
        bool isExplicitArray = false;
        // The order is fixed: dimensions come straight after the name and the As clause after
        // them.
        auto dimensions = ParseOptionalDimensions(reader, isExplicitArray);
        auto typeClause = ParseOptionalTypeClause(reader);
        return make<VariableDeclaratorSyntax>(reader.positionOf(name), name.text(), typeClause,
                                              dimensions, isExplicitArray);
    }

    // "()" marks an explicit array without dimensions.
    SyntaxList<ExpressionSyntax> ParseOptionalDimensions(TokenReader &reader,
                                                         bool &isExplicitArray) {
        ListItems<ExpressionSyntax> dimensions;
        isExplicitArray = false;
        // No parentheses and "()" both give an empty list, and only the flag tells them apart.
        // With sizes, as in "a(3)", the flag stays false, so code that looks for arrays has to
        // test the list too.
        if (!reader.MatchOperator(u'('))
            return makeList(dimensions);
        if (reader.MatchOperator(u')')) {
            isExplicitArray = true;
            return makeList(dimensions);
        }
        do {
            dimensions.push_back(ParseListedExpression(reader));
        } while (reader.MatchOperator(u','));
        reader.ExpectOperator(u')');
        return makeList(dimensions);
    }

    Statement ParseReturnStatement() {
        const SourceLine &line = CurrentLine();
        TokenReader reader(line, 1);
        Expression expression = nullptr;
        // Return alone leaves the expression null. Whether a value fits the surrounding routine is
        // not tested here.
        if (line.Tokens->size() > 1)
            expression = ParseExpression(reader);
        reader.ExpectEnd();
        ++Index;
        return make<ReturnStatementSyntax>(positionOf(line, line.Tokens->front()), expression);
    }

    Statement ParseGotoStatement() {
        const SourceLine &line = CurrentLine();
        TokenReader reader(line, 1);
        const QString labelName = reader.ConsumeIdentifier().text();
        reader.ExpectEnd();
        ++Index;
        // The label may come later in the lines, so nothing is looked up yet. The flag makes Parse
        // run LabelValidator on the finished tree.
        HasLabelsOrGotos = true;
        return make<GotoStatementSyntax>(positionOf(line, line.Tokens->front()), labelName);
    }

    Statement ParseLabelStatement() {
        const SourceLine &line = CurrentLine();
        // ParseStatement has already seen the name and the colon, so reading starts at the third
        // token, and there must be none.
        TokenReader(line, 2).ExpectEnd();
        ++Index;
        // A label needs the check even if no Goto exists, because duplicate names are errors by
        // themselves.
        HasLabelsOrGotos = true;
        const Token &name = line.Tokens->front();
        return make<LabelStatementSyntax>(positionOf(line, name), name.text());
    }

    Statement ParseAssignmentStatement() {
        TokenReader reader(CurrentLine(), 0);
        auto target = ParseAssignmentTarget(reader);
        // The target stops at a call suffix, so "a(1) = 2" is chosen as an assignment by
        // ParseStatement and then fails here, where "=" is expected but "(" is found.
        reader.ExpectOperator(u'=');
        // Only the first "=" assigns. In "a = b = c" the second one is read by ParseExpression as
        // a comparison of b and c.
        auto value = ParseExpression(reader);
        reader.ExpectEnd();
        ++Index;
        // Suffix nodes take over the position of their target, so the statement "a.b[1] = 2" is
        // placed at a.
        return make<AssignmentStatementSyntax>(target->position(), target, value);
    }

    // A name with member accesses and index suffixes, a level below its statement; a call
    // suffix cannot appear here.
    Expression ParseAssignmentTarget(TokenReader &reader) {
        const DepthLevel level(m_depth);
        // The target does not pass through ParseOperand, which makes this check for other
        // expressions.
        checkDepth(reader.Line, reader.column());
        const Token &name = reader.ConsumeIdentifier();
        Parsed target{make<IdentifierExpressionSyntax>(reader.positionOf(name), name.text())};
        // Each pass wraps the previous target in a new node. For "a.b[1]" the index expression
        // ends up outermost and the name a lies deepest.
        for (;;) {
            if (reader.MatchOperator(u'.') || reader.MatchOperator(u'\\'))
                target = ParseMemberAccessExpression(reader, target);
            else if (reader.MatchOperator(u'['))
                target = ParseIndexExpression(reader, target);
            else
                return target.syntax;
        }
    }

    // The expression statement's column is 1 whatever the line's indentation.
    Statement ParseExpressionStatement() {
        const SourceLine &line = CurrentLine();
        const auto &tokens = *line.Tokens;
        const Token &first = tokens.front();
        // The second token alone decides. "Foo 1, 2" and "Foo - 1" are calls without parentheses,
        // the latter with the argument -1. "Foo (1), 2" is read as an ordinary expression, which
        // ends after the parenthesis, so the comma fails.
        const bool commandForm = tokens.size() == 1 || !isOperatorChar(tokens[1], u'(');
        Expression expression = nullptr;
        if (commandForm && first.Type == eTokenType::SystemFunction) {
            TokenReader reader(line, 1);
            auto arguments = ParseTrailingArguments(reader);
            reader.ExpectEnd();
            expression = make<SystemFunctionCallExpressionSyntax>(
                positionOf(line, first), std::get<eSystemFunction>(first.Value), arguments);
        } else if (commandForm && first.Type == eTokenType::Identifier) {
            TokenReader reader(line, 1);
            auto arguments = ParseTrailingArguments(reader);
            reader.ExpectEnd();
            const SyntaxPosition position = positionOf(line, first);
            expression = make<InvocationExpressionSyntax>(
                position, make<IdentifierExpressionSyntax>(position, first.text()), arguments);
        } else {
            TokenReader reader(line, 0);
            expression = ParseExpression(reader);
            reader.ExpectEnd();
            // The outermost node must be a call. "Foo(1) + 2" parses, but its outermost node is
            // the addition, so it is rejected at the column of the plus.
            const eSyntaxKind kind = expression->kind();
            if (kind != eSyntaxKind::InvocationExpressionSyntax &&
                kind != eSyntaxKind::SystemFunctionCallExpressionSyntax)
                throw reader.Error(
                    expression->ColumnNumber,
                    QStringLiteral("syntax error: expected routine or system function call"));
        }
        ++Index;
        return make<ExpressionStatementSyntax>(SyntaxPosition{line.FileName, line.LineNumber, 1},
                                               expression);
    }

    // Command-form arguments, the elements of a list of the call that the statement holds: a
    // trailing "," ends them.
    SyntaxList<ExpressionSyntax> ParseTrailingArguments(TokenReader &reader) {
        // The call is one level below its statement. With the statement at level 2 the call is at
        // 3, its argument list at 4 and each argument at 5; ParseListedExpression and ParseOperand
        // add the last two.
        const DepthLevel call(m_depth);
        ListItems<ExpressionSyntax> arguments;
        while (!reader.atEnd()) {
            arguments.push_back(ParseListedExpression(reader));
            // Without a comma the rest is left to the caller's end check, so "Foo 1 2" fails at
            // the second number.
            if (!reader.MatchOperator(u','))
                break;
        }
        return makeList(arguments);
    }

    // An expression in a field of the node being parsed.
    Expression ParseExpression(TokenReader &reader) { return ParseOperand(reader, 0).syntax; }

    // An element of a list field of the node being parsed (its arguments, indices or
    // dimensions): the list is a level, its elements the next. Raises height to what the list
    // adds below the node.
    Expression ParseListedExpression(TokenReader &reader, int &height) {
        const DepthLevel list(m_depth);
        Parsed listed = ParseOperand(reader, 0);
        // The one added is for the list, so an element of height 2 counts as 3. The caller starts
        // from its target's height, and the maximum leaves the tallest branch.
        height = std::max(height, listed.height + 1);
        return listed.syntax;
    }

    // For dimensions and command-form arguments, whose node does not become the target of a suffix
    // or operator, so its height is not needed.
    Expression ParseListedExpression(TokenReader &reader) {
        int height = 0;
        return ParseListedExpression(reader, height);
    }

    // An expression a level below the node being parsed. Precedence climbing; unary operators
    // bind tighter than every binary operator and all binary operators are left-associative.
    Parsed ParseOperand(TokenReader &reader, int minimumPrecedence) {
        if (reader.atEnd())
            throw reader.Error(QStringLiteral("syntax error: expected expression"));
        const DepthLevel level(m_depth);
        // Parentheses, arguments and runs of unary operators all recurse through here, one or more
        // levels at a time, so this check also bounds the recursion.
        checkDepth(reader.Line, reader.column());
        Parsed left;
        const int unaryPrecedence = GetUnaryPrecedence(reader.Current());
        // Equality has to pass: the operand of a unary operator is parsed with that operator's own
        // precedence as the minimum, and "- - a" or "Not Not a" must still nest.
        if (unaryPrecedence > 0 && unaryPrecedence >= minimumPrecedence) {
            const Token &op = reader.Consume();
            Parsed operand = ParseOperand(reader, unaryPrecedence);
            left = {make<UnaryExpressionSyntax>(reader.positionOf(op), GetUnaryOperator(op),
                                                operand.syntax),
                    operand.height + 1};
        } else {
            left = ParsePrimaryExpression(reader);
        }
        while (!reader.atEnd()) {
            const std::optional<eBinaryOperator> op = binaryOperatorOf(reader.Current());
            // Zero stands for a token that is no infix operator. The minimum is not negative, so a
            // comma, a closing bracket or a keyword such as To ends the loop and is left to the
            // caller.
            const int precedence = op ? binaryOperatorFacts(*op).Precedence : 0;
            // An operator of equal precedence ends the inner call, which makes chains group to the
            // left. In "a - b - c" the call for the right side returns b at the second minus, and
            // the outer loop then builds (a - b) - c.
            if (precedence <= minimumPrecedence)
                break;
            const Token &opToken = reader.Consume();
            // The loop does not recurse for the left side, so m_depth does not show its growth.
            // The height does: a has 1, "a + b" has 2 and "a + b + c" has 3.
            checkDepth(reader.Line, opToken.Offset + 1, left.height + 1);
            Parsed right = ParseOperand(reader, precedence);
            left = {make<BinaryExpressionSyntax>(reader.positionOf(opToken), left.syntax, *op,
                                                 right.syntax),
                    std::max(left.height, right.height) + 1};
        }
        return left;
    }

    Parsed ParsePrimaryExpression(TokenReader &reader) {
        if (reader.atEnd())
            throw reader.Error(QStringLiteral("syntax error: expected expression"));
        const Token &token = reader.Consume();
        // The opening parenthesis is already consumed here. An atom gets the default height of 1.
        Parsed expression = isOperatorChar(token, u'(') ? ParseParenthesizedExpression(reader)
                                                        : Parsed{ParseAtom(reader, token)};
        // Suffixes are taken before any operator is looked at, so in "-a.b" the minus applies to
        // the member. Each one wraps what came before: "a.b(1)" is a call whose target is the
        // member access.
        while (!reader.atEnd()) {
            switch (operatorUnit(reader.Tokens[reader.Position])) {
            case u'(':
                // The suffix token is consumed before the call, because checkSuffixTarget looks
                // for it just behind Position.
                ++reader.Position;
                expression = ParseInvocationExpression(reader, expression);
                break;
            case u'.':
            case u'\\':
                ++reader.Position;
                expression = ParseMemberAccessExpression(reader, expression);
                break;
            case u'[':
                ++reader.Position;
                expression = ParseIndexExpression(reader, expression);
                break;
            default:
                return expression;
            }
        }
        return expression;
    }

    // A name, literal, system-function reference or New, after its first token.
    Expression ParseAtom(TokenReader &reader, const Token &token) {
        const SyntaxPosition position = reader.positionOf(token);
        switch (token.Type) {
        case eTokenType::Identifier:
            return make<IdentifierExpressionSyntax>(position, token.text());
        case eTokenType::Number:
        case eTokenType::String:
        case eTokenType::Boolean:
            return make<LiteralExpressionSyntax>(position, literalValueOf(token));
        // Remains a plain reference unless "(" follows, in which case ParseInvocationExpression
        // makes a call node from it.
        case eTokenType::SystemFunction:
            return make<SystemFunctionReferenceExpressionSyntax>(
                position, std::get<eSystemFunction>(token.Value));
        default:
            if (token.isKeyword(eKeyword::New))
                return ParseNewExpression(reader, position);
            // The token has been consumed already, so its own column is given; the reader's column
            // would point at the token after it.
            throw reader.Error(token.Offset + 1,
                               QStringLiteral("syntax error: expected expression, found '") +
                                   tokenValueText(token.Value) + u'\'');
        }
    }

    Parsed ParseParenthesizedExpression(TokenReader &reader) {
        // A minimum of 0 starts the climbing afresh, so any infix operator may stand inside the
        // parentheses whatever surrounds them.
        Parsed inner = ParseOperand(reader, 0);
        reader.ExpectOperator(u')');
        // The node takes the position of its content and not that of the "(". For "(a + b)" this
        // is the column of the plus.
        const SyntaxPosition position = inner.syntax->position();
        return {make<ParenthesizedExpressionSyntax>(position, inner.syntax), inner.height + 1};
    }

    // Takes one name only. Suffixes after it are left to the loop in ParsePrimaryExpression and
    // apply to the New expression.
    Expression ParseNewExpression(TokenReader &reader, const SyntaxPosition &newPosition) {
        return make<NewExpressionSyntax>(newPosition, reader.ConsumeIdentifier().text());
    }

    // After "(": a system-function reference becomes a system-function call.
    Parsed ParseInvocationExpression(TokenReader &reader, const Parsed &target) {
        checkSuffixTarget(reader, target);
        // Starts at the target's height and is raised by any taller argument. For "f(a + b)" the
        // target has 1, the argument 2 and its list 3, so the call node gets 4.
        int height = target.height;
        auto arguments = ParseArgumentList(reader, height);
        // The call takes the function and position from the reference node. That node stays in the
        // arena, but the call does not refer to it.
        if (const auto function =
                syntaxCast<SystemFunctionReferenceExpressionSyntax>(target.syntax))
            return {make<SystemFunctionCallExpressionSyntax>(function->position(),
                                                             function->Function, arguments),
                    height + 1};
        return {
            make<InvocationExpressionSyntax>(target.syntax->position(), target.syntax, arguments),
            height + 1};
    }

    // After "." or "\".
    Parsed ParseMemberAccessExpression(TokenReader &reader, const Parsed &target) {
        checkSuffixTarget(reader, target);
        const QString memberName = reader.ConsumeMemberName();
        return {make<MemberAccessExpressionSyntax>(target.syntax->position(), target.syntax,
                                                   memberName),
                target.height + 1};
    }

    // After "[".
    Parsed ParseIndexExpression(TokenReader &reader, const Parsed &target) {
        checkSuffixTarget(reader, target);
        int height = target.height;
        ListItems<ExpressionSyntax> indices;
        // At least one index is required: "a[]" fails in ParseAtom at the closing bracket.
        do {
            indices.push_back(ParseListedExpression(reader, height));
        } while (reader.MatchOperator(u','));
        reader.ExpectOperator(u']');
        return {make<IndexExpressionSyntax>(target.syntax->position(), target.syntax,
                                            makeList(indices)),
                height + 1};
    }

    // After "(": a trailing "," fails at the ")". Raises height as ParseListedExpression does.
    SyntaxList<ExpressionSyntax> ParseArgumentList(TokenReader &reader, int &height) {
        ListItems<ExpressionSyntax> arguments;
        // An empty pair leaves the height as the caller set it, so only the target counts.
        if (reader.MatchOperator(u')'))
            return makeList(arguments);
        do {
            arguments.push_back(ParseListedExpression(reader, height));
        } while (reader.MatchOperator(u','));
        reader.ExpectOperator(u')');
        return makeList(arguments);
    }
};

std::shared_ptr<const ProgramSyntax> Parser::Parse(const SourceLineSequence &lines) {
    // State reaches lines by index, so the sequence is read in full before parsing starts.
    return Parse(lines.readAll());
}

std::shared_ptr<const ProgramSyntax> Parser::Parse(std::vector<SourceLine> lines) {
    State state(std::move(lines));
    auto program = state.ParseProgram();
    // Runs on the finished tree, so a syntax error anywhere in the lines is reported ahead of a
    // label error, even if the label stands earlier.
    if (state.HasLabelsOrGotos)
        LabelValidator::Validate(*program);
    return program;
}

} // namespace Morvane
