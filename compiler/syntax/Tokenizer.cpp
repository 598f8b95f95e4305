/*
 * Turns one line of source text into tokens. Arguments are checked first; then a LineScanner
 * alternates atTokenStart, which skips blanks and stops at a comment, with readToken, which picks
 * a reader from the first one or two characters. Words get their meaning from one merged table,
 * either directly or through a caller's WordCache. A reader moves the position only after
 * accepting its token, and a failure is thrown as a syntax error at the token's first character.
 * The entry points differ in whether they yield tokens singly, collect them all, or keep those
 * before an error.
 */
#include "Tokenizer.h"

#include "TokenTables.h"

#include "support/BlankText.h"
#include "support/Errors.h"
#include "support/NameMap.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>

namespace Morvane {

namespace {

// These four characters are also word parts in asciiClasses, which is what lets "Left$" be scanned
// as one word; the two lists have to agree.
bool isTypeSuffix(QChar c) {
    return c == u'!' || c == u'#' || c == u'$' || c == u'%';
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Character classes of the ASCII range, where nearly every character of a line falls; the
// rest take QChar's Unicode tables.
enum AsciiClass : quint8 { Space = 1, WordStart = 2, WordPart = 4, Digit = 8 };

constexpr std::array<quint8, 128> asciiClasses = [] {
    std::array<quint8, 128> classes{};
    // Covers tab, line feed, vertical tab, form feed and carriage return.
    for (char16_t c = 9; c <= 13; ++c)
        classes[c] = Space;
    classes[u' '] = Space;
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        classes[c] = WordStart | WordPart;
        // Upper case lies 0x20 below lower case in ASCII: 'a' is 0x61 and 'A' is 0x41.
        classes[c - 0x20] = WordStart | WordPart;
    }
    classes[u'_'] = WordStart | WordPart;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        classes[c] = WordPart | Digit;
    // Suffix characters continue a word but cannot start one, so a leading "$" goes on to
    // readOperator and is rejected there.
    for (char16_t c : {u'!', u'#', u'$', u'%'})
        classes[c] = WordPart;
    return classes;
}();

bool isSpace(char16_t unit) {
    // The bound check has to come before the table access, which has only 128 entries.
    return unit < 128 ? (asciiClasses[unit] & Space) != 0 : QChar(unit).isSpace();
}

bool isWordStart(char16_t unit) {
    return unit < 128 ? (asciiClasses[unit] & WordStart) != 0 : QChar(unit).isLetter();
}

bool isWordPart(char16_t unit) {
    if (unit < 128)
        return (asciiClasses[unit] & WordPart) != 0;
    const QChar c(unit);
    return c.isLetter() || c.isDigit();
}

bool isDigit(char16_t unit) {
    return unit < 128 ? (asciiClasses[unit] & Digit) != 0 : QChar(unit).isDigit();
}

void validateArguments(const QString &fileName, int lineNumber) {
    if (fileName.isNull() || isBlank(fileName))
        throw ArgumentError(QStringLiteral("fileName"),
                            QStringLiteral("The value cannot be an empty string or composed "
                                           "entirely of whitespace."));
    if (lineNumber < 1)
        throw ArgumentError(QStringLiteral("lineNumber"),
                            QStringLiteral("The line number must be 1 or greater."));
}

void validateArguments(const QString &text, const QString &fileName, int lineNumber) {
    // Only null text is refused; an empty line passes and yields no tokens.
    if (text.isNull())
        throw ArgumentError(QStringLiteral("text"), QStringLiteral("Value cannot be null."));
    validateArguments(fileName, lineNumber);
}

// Operator tokens share one string per operator instead of allocating one per token.
const QString *oneCharacterOperator(char16_t unit) {
    static const std::array<QString, 16> operators{
        QStringLiteral("("), QStringLiteral(")"),  QStringLiteral("*"), QStringLiteral("+"),
        QStringLiteral(","), QStringLiteral("-"),  QStringLiteral("."), QStringLiteral("/"),
        QStringLiteral(":"), QStringLiteral("<"),  QStringLiteral("="), QStringLiteral(">"),
        QStringLiteral("["), QStringLiteral("\\"), QStringLiteral("]"), QStringLiteral("^")};
    // Every operator is an ASCII character, so the unit indexes a table.
    static const std::array<qint8, 128> index = [] {
        std::array<qint8, 128> table;
        table.fill(-1);
        // Maps a character to its place in operators, with -1 for no operator: "*" is third in the
        // list, so its entry is 2. The list must be initialized first, since this loop reads it.
        for (qsizetype i = 0; i < qsizetype(operators.size()); ++i)
            table[operators[i].front().unicode()] = qint8(i);
        return table;
    }();
    if (unit >= 128 || index[unit] < 0)
        return nullptr;
    return &operators[index[unit]];
}

// "<=", ">=" or "<>", else null.
const QString *twoCharacterOperator(char16_t first, char16_t second) {
    static const QString lessOrEqual = QStringLiteral("<=");
    static const QString greaterOrEqual = QStringLiteral(">=");
    static const QString notEqual = QStringLiteral("<>");
    // Order matters in a pair: "=>" and "<<" match nothing here and are read as two separate
    // operators.
    if (first == u'<')
        return second == u'=' ? &lessOrEqual : second == u'>' ? &notEqual : nullptr;
    if (first == u'>' && second == u'=')
        return &greaterOrEqual;
    return nullptr;
}

// What a word means when it is no identifier; one lookup in place of one per table.
struct WordMeaning {
    std::optional<eBooleanValue> boolean;
    std::optional<eKeyword> keyword;
    std::optional<eSystemFunction> function;
    QString requiredSuffix;
};

// Word -> meaning, merged from the vocabulary tables.
const NameMap<WordMeaning> &wordMeanings() {
    static const NameMap<WordMeaning> meanings = [] {
        NameMap<WordMeaning> words;
        // Inserts a blank meaning and then looks the word up. Merging depends on insert leaving an
        // existing entry alone, so that a word found in several tables collects all its meanings.
        // The reference is used at once, before another insert can move the entries.
        const auto meaningOf = [&words](const QString &word) -> WordMeaning & {
            words.insert(word, WordMeaning());
            return *words.find(word);
        };
        for (const auto &entry : booleanWordTable())
            meaningOf(entry.name).boolean = entry.value;
        for (const auto &entry : keywordTable())
            meaningOf(entry.name).keyword = entry.value;
        for (const auto &entry : systemFunctionTable())
            meaningOf(entry.name).function = entry.value;
        for (const auto &entry : requiredSuffixTable())
            meaningOf(entry.name).requiredSuffix = entry.value;
        return words;
    }();
    return meanings;
}

// The vocabulary tables, tried in the order Boolean, keyword, system function, required
// suffix; anything else is an identifier.
WordCache::Entry classifyWord(QStringView word) {
    // Keeps the spelling from the source, although the lookup below ignores case.
    WordCache::Entry entry{word.toString(), eTokenType::Identifier, {}, {}};
    const auto &meanings = wordMeanings();
    if (const WordMeaning *found = meanings.find(word)) {
        const WordMeaning &meaning = *found;
        if (meaning.boolean) {
            entry.Type = eTokenType::Boolean;
            entry.Value = *meaning.boolean;
            return entry;
        }
        if (meaning.keyword) {
            entry.Type = eTokenType::Keyword;
            entry.Value = *meaning.keyword;
            return entry;
        }
        // A word that is itself a function returns before RequiredSuffix is set, so addWord lets
        // "(" follow it even when a suffixed function shares its base name.
        if (meaning.function) {
            entry.Type = eTokenType::SystemFunction;
            entry.Value = *meaning.function;
            return entry;
        }
        // Reached by a word that is only the base of a suffixed name. "Left" stays an identifier
        // here and carries "$", and addWord decides by what follows whether that is an error.
        entry.RequiredSuffix = meaning.requiredSuffix;
    }
    // The value and Word share one string buffer, because QString copies are implicitly shared.
    entry.Value = entry.Word;
    return entry;
}

// Reads the tokens of one line from a position on. The text must outlive the scanner.
class LineScanner {
public:
    // The file name is held by reference and must outlive the scanner too. With a null words
    // pointer each word is classified afresh.
    LineScanner(QStringView text, const QString &fileName, int lineNumber, qsizetype position,
                WordCache *words)
        : m_units(text.utf16())
        , m_size(text.size())
        , m_fileName(fileName)
        , m_lineNumber(lineNumber)
        , m_position(position)
        , m_words(words) {}

    qsizetype position() const { return m_position; }

    // Skips blanks; false at the end of the line or at a comment.
    bool atTokenStart() {
        while (m_position < m_size) {
            const char16_t c = m_units[m_position];
            if (!isSpace(c))
                return c != u'\'';
            ++m_position;
        }
        return false;
    }

    // Appends the token at the position; tokens are made in place in their list.
    void readToken(std::vector<Token> &tokens) {
        // Needs a position inside the line, so atTokenStart must have returned true just before.
        const char16_t c = m_units[m_position];
        if (c == u'"')
            return readString(tokens);
        if (isWordStart(c))
            return readWord(tokens);
        // At the end of the line the 0 stands in for the next character; it is neither "H" nor a
        // digit, so a final "." becomes an operator.
        const char16_t following = m_position + 1 < m_size ? m_units[m_position + 1] : 0;
        if (c == u'&' && (following == u'H' || following == u'h'))
            return readHexInteger(tokens);
        // A point starts a number only before a digit: ".5" is one number, while "a.b" holds an
        // operator.
        if (isDigit(c) || (c == u'.' && isDigit(following)))
            return readDecimal(tokens);
        return readOperator(tokens);
    }

private:
    QStringView text(qsizetype start, qsizetype end) const {
        return QStringView(m_units + start, end - start);
    }

    void readString(std::vector<Token> &tokens);
    void readWord(std::vector<Token> &tokens);
    void addWord(std::vector<Token> &tokens, const WordCache::Entry &entry, qsizetype start,
                 qsizetype end);
    void readHexInteger(std::vector<Token> &tokens);
    void readDecimal(std::vector<Token> &tokens);
    void readOperator(std::vector<Token> &tokens);
    SyntaxErrorException errorAt(qsizetype position, const QString &message) const {
        // Columns in messages count from 1, whereas Token::Offset counts from 0.
        return SyntaxErrorException(m_fileName, m_lineNumber, int(position + 1), message);
    }

    const char16_t *m_units;
    qsizetype m_size;
    const QString &m_fileName;
    int m_lineNumber;
    qsizetype m_position;
    WordCache *m_words;
};

void LineScanner::readString(std::vector<Token> &tokens) {
    const qsizetype start = m_position;
    // Empty but not null: a null string stands for an absent argument.
    QString value = QStringLiteral("");
    // Each round copies the text up to the next quote. For the six characters "a""b" the first run
    // is a, the doubled quote adds one quote, the second run is b, and the position ends at 6.
    qsizetype runStart = start + 1;
    while (true) {
        qsizetype quote = runStart;
        while (quote < m_size && m_units[quote] != u'"')
            ++quote;
        // The error points at the opening quote, not at the end of the line.
        if (quote == m_size)
            throw errorAt(start, QStringLiteral("syntax error: unterminated string literal"));
        value += text(runStart, quote);
        if (quote + 1 < m_size && m_units[quote + 1] == u'"') {
            value += u'"';
            runStart = quote + 2;
            continue;
        }
        m_position = quote + 1;
        tokens.emplace_back(eTokenType::String, std::move(value), int(start));
        return;
    }
}

void LineScanner::readWord(std::vector<Token> &tokens) {
    const qsizetype start = m_position;
    // The hash has to take in every unit of the word in order, because WordCache compares it
    // before the spelling.
    size_t hash = WordCache::hashStep(WordCache::HashSeed, m_units[start]);
    qsizetype end = start + 1;
    while (end < m_size && isWordPart(m_units[end])) {
        hash = WordCache::hashStep(hash, m_units[end]);
        ++end;
    }
    const QStringView word = text(start, end);
    if (!m_words)
        return addWord(tokens, classifyWord(word), start, end);
    if (const WordCache::Entry *known = m_words->find(word, hash))
        return addWord(tokens, *known, start, end);
    // The returned reference points into the cache's storage and is used up before another insert
    // could move it.
    return addWord(tokens, m_words->insert(classifyWord(word), hash), start, end);
}

void LineScanner::addWord(std::vector<Token> &tokens, const WordCache::Entry &entry,
                          qsizetype start, qsizetype end) {
    // This check depends on the text after the word, so it runs for cached entries as well. "Left
    // (x" fails with "expected 'Left$'", while "Left = 1" gives an identifier. The blanks skipped
    // here are only looked at, not consumed.
    if (!entry.RequiredSuffix.isNull()) {
        qsizetype next = end;
        while (next < m_size && isSpace(m_units[next]))
            ++next;
        if (next < m_size && m_units[next] == u'(')
            throw errorAt(start, QStringLiteral("syntax error: expected '") + entry.Word +
                                     entry.RequiredSuffix + u'\'');
    }
    m_position = end;
    tokens.emplace_back(entry.Type, entry.Value, int(start));
}

void LineScanner::readHexInteger(std::vector<Token> &tokens) {
    const qsizetype start = m_position;
    const qsizetype digitsStart = start + 2;
    qsizetype end = digitsStart;
    // Stops at the first other character: "&H1G" gives the number 1 and then the word G, while
    // "&HG" has no digits and fails.
    while (end < m_size && Tokenizer::IsHexDigit(m_units[end]))
        ++end;
    if (end == digitsStart)
        throw errorAt(start,
                      QStringLiteral("syntax error: expected hexadecimal digits after '&H'"));
    const qint64 value = Tokenizer::ParseHexInteger(text(digitsStart, end), m_fileName,
                                                    m_lineNumber, int(start + 1));
    m_position = end;
    // Stored as qint64, whereas readDecimal stores double, so the variant alternative tells the
    // two notations apart.
    tokens.emplace_back(eTokenType::Number, value, int(start));
}

void LineScanner::readDecimal(std::vector<Token> &tokens) {
    const qsizetype start = m_position;
    qsizetype end = start;
    bool sawPoint = false;
    bool asciiOnly = true;
    bool integerPartNonZero = false;
    while (end < m_size) {
        const char16_t c = m_units[end];
        if (c == u'.') {
            // A second point ends the literal, so "1.2.3" is read as 1.2 followed by .3.
            if (sawPoint)
                break;
            sawPoint = true;
        } else if (isDigit(c)) {
            asciiOnly = asciiOnly && isAsciiDigit(c);
            // Only digits before the point count; the flag later tells overflow from underflow.
            integerPartNonZero = integerPartNonZero || (!sawPoint && c != u'0');
        } else {
            break;
        }
        ++end;
    }
    // Digits of another script cannot be read as a number; neither can an integer beyond
    // 64 bits. Both are reported at the literal so the editor can show them.
    const auto tooLarge = [&] {
        return errorAt(start, QStringLiteral("syntax error: integer literal is too large"));
    };
    // Has to precede both conversions below, which narrow units to char or subtract '0' and so
    // need ASCII digits.
    if (!asciiOnly)
        throw tooLarge();

    double value = 0;
    if (sawPoint) {
        QVarLengthArray<char, 32> digits(end - start);
        for (qsizetype i = start; i < end; ++i)
            digits[i - start] = char(m_units[i]);
        const auto [ptr, error] = std::from_chars(digits.cbegin(), digits.cend(), value);
        // On a range error from_chars leaves value unchanged, so the result is chosen here: 400
        // nines followed by ".0" give infinity, and "0." followed by 400 zeros and a 1 gives 0.
        if (error == std::errc::result_out_of_range)
            value = integerPartNonZero ? std::numeric_limits<double>::infinity() : 0.0;
    } else {
        quint64 integer = 0;
        for (qsizetype i = start; i < end; ++i) {
            const unsigned digit = m_units[i] - u'0';
            // Tests before multiplying, so the sum cannot pass the signed maximum,
            // 9223372036854775807. After 922337203685477580 a digit 7 just fits, while an 8 lowers
            // the limit to 922337203685477579 and throws.
            if (integer > (quint64(std::numeric_limits<qint64>::max()) - digit) / 10)
                throw tooLarge();
            integer = integer * 10 + digit;
        }
        // Whole literals become doubles as well, so above 2^53 neighbouring integers can share a
        // value: 9007199254740993 is stored as 9007199254740992.
        value = double(qint64(integer));
    }
    m_position = end;
    tokens.emplace_back(eTokenType::Number, value, int(start));
}

void LineScanner::readOperator(std::vector<Token> &tokens) {
    const qsizetype start = m_position;
    const char16_t c = m_units[start];
    // The longer operator is tried first, since otherwise "<=" would be split into "<" and "=".
    if (m_size - start >= 2) {
        if (const QString *text = twoCharacterOperator(c, m_units[start + 1])) {
            m_position += 2;
            tokens.emplace_back(eTokenType::Operator, *text, int(start));
            return;
        }
    }
    const QString *text = oneCharacterOperator(c);
    // Also catches characters that begin no other token, such as "&" without "H".
    if (!text)
        throw errorAt(start,
                      QStringLiteral("syntax error: unexpected character '") + QChar(c) + u'\'');
    m_position += 1;
    tokens.emplace_back(eTokenType::Operator, *text, int(start));
}

} // namespace

TokenStream::TokenStream(QString text, QString fileName, int lineNumber)
    : m_text(std::move(text))
    , m_fileName(std::move(fileName))
    , m_lineNumber(lineNumber) {}

std::optional<Token> TokenStream::next() {
    // Once the line has ended or a request has thrown, every later request returns no token.
    if (m_finished)
        return std::nullopt;
    try {
        if (!m_validated) {
            validateArguments(m_text, m_fileName, m_lineNumber);
            m_validated = true;
        }
        // A new scanner resumes at the saved position on each request, so the stream itself keeps
        // no scanner that refers to its members.
        LineScanner scanner(m_text, m_fileName, m_lineNumber, m_position, nullptr);
        std::optional<Token> token;
        if (scanner.atTokenStart()) {
            // Clearing keeps the vector's capacity for the next token. readToken then either
            // appends exactly one token or throws, so back() is valid.
            m_read.clear();
            scanner.readToken(m_read);
            token = std::move(m_read.back());
        }
        m_position = scanner.position();
        m_finished = !token;
        return token;
    } catch (...) {
        // Set for argument errors too, so that the next request ends quietly instead of repeating
        // the failure.
        m_finished = true;
        throw;
    }
}

TokenStream Tokenizer::Tokenize(const QString &text, const QString &fileName, int lineNumber) {
    return TokenStream(text, fileName, lineNumber);
}

// Reads the tokens straight into the list: a line is tokenized whole far more often than
// token by token, and skipping the per-token optional saves a copy of each.
std::vector<Token> Tokenizer::tokenizeAll(const QString &text, const QString &fileName,
                                          int lineNumber) {
    validateArguments(text, fileName, lineNumber);
    std::vector<Token> tokens;
    tokens.reserve(16);
    LineScanner scanner(text, fileName, lineNumber, 0, nullptr);
    while (scanner.atTokenStart())
        scanner.readToken(tokens);
    return tokens;
}

void Tokenizer::tokenizeAll(QStringView text, const QString &fileName, int lineNumber,
                            WordCache &words, std::vector<Token> &tokens) {
    validateArguments(fileName, lineNumber);
    LineScanner scanner(text, fileName, lineNumber, 0, &words);
    // Tokens are added behind those already in the list, and the ones read before an error stay
    // there when it is thrown.
    while (scanner.atTokenStart())
        scanner.readToken(tokens);
}

TokenizeOutcome Tokenizer::tokenizeUntilError(const QString &text, const QString &fileName,
                                              int lineNumber) {
    TokenizeOutcome outcome;
    // Stands outside the try block, so argument errors reach the caller instead of becoming part
    // of the outcome.
    validateArguments(text, fileName, lineNumber);
    LineScanner scanner(text, fileName, lineNumber, 0, nullptr);
    try {
        // Tokens go straight into the outcome, so those read before the error are still there
        // after the catch.
        while (scanner.atTokenStart())
            scanner.readToken(outcome.tokens);
    } catch (const SyntaxErrorException &error) {
        outcome.error = error;
    }
    return outcome;
}

bool Tokenizer::IsHexDigit(QChar c) {
    return isAsciiDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

qint64 Tokenizer::ParseHexInteger(QStringView digits, const QString &fileName, int lineNumber,
                                  int columnNumber) {
    // readHexInteger passes only non-empty runs of hexadecimal digits; this check and the one in
    // the loop serve other callers.
    if (digits.isEmpty())
        throw ArgumentError(QStringLiteral("digits"), QStringLiteral("No hexadecimal digits."));
    quint64 value = 0;
    for (QChar c : digits) {
        if (!IsHexDigit(c))
            throw ArgumentError(QStringLiteral("digits"),
                                QStringLiteral("'") + c +
                                    QStringLiteral("' is not a hexadecimal digit."));
        // Checks that four more bits still fit in 63. The limit is 0x7FFFFFFFFFFFFFF, so 7
        // followed by fifteen F passes, while 8 followed by fifteen zeros fails at its last digit.
        // Leading zeros do not count towards the limit.
        if (value > (quint64(std::numeric_limits<qint64>::max()) >> 4))
            throw SyntaxErrorException(
                fileName, lineNumber, columnNumber,
                QStringLiteral("syntax error: hexadecimal integer literal is too large"));
        const char16_t u = c.unicode();
        // Setting bit 0x20 turns an upper-case letter into lower case, so "B" and "b" both give
        // 11.
        const unsigned digit = isAsciiDigit(c) ? u - u'0' : (u | 0x20) - u'a' + 10;
        value = (value << 4) | digit;
    }
    return qint64(value);
}

NameMap<QString> Tokenizer::BuildRequiredSystemFunctionSuffixes() {
    NameMap<QString> suffixes;
    for (const auto &entry : systemFunctionTable()) {
        const QString &written = entry.name;
        // The length check keeps a lone suffix character from producing an empty base name.
        if (written.size() < 2 || !isTypeSuffix(written.back()))
            continue;
        // "Left$" is entered as "Left" with the value "$".
        suffixes.insert(written.chopped(1), QString(written.back()));
    }
    return suffixes;
}

} // namespace Morvane
