#include "Tokenizer.h"

#include "TokenTables.h"

#include "support/Errors.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>

namespace Morvane {

namespace {

bool isTypeSuffix(QChar c) {
    return c == u'!' || c == u'#' || c == u'$' || c == u'%';
}

bool isWordStart(QChar c) {
    return c.isLetter() || c == u'_';
}

bool isWordPart(QChar c) {
    return c.isLetter() || c.isDigit() || c == u'_' || isTypeSuffix(c);
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Stops at the first non-space unit: the file name is checked for every line.
bool isBlank(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

bool isTwoCharacterOperator(QChar first, QChar second) {
    return (first == u'<' && (second == u'=' || second == u'>')) ||
           (first == u'>' && second == u'=');
}

// Operator tokens share one string per operator instead of allocating one per token; a
// null result means the text is no operator.
QString operatorText(QStringView text) {
    static const std::array<QString, 19> operators{
        QStringLiteral("("),  QStringLiteral(")"),  QStringLiteral("*"), QStringLiteral("+"),
        QStringLiteral(","),  QStringLiteral("-"),  QStringLiteral("."), QStringLiteral("/"),
        QStringLiteral(":"),  QStringLiteral("<"),  QStringLiteral("="), QStringLiteral(">"),
        QStringLiteral("["),  QStringLiteral("\\"), QStringLiteral("]"), QStringLiteral("^"),
        QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
    // Every operator starts with an ASCII character, so its first unit indexes a table.
    static const std::array<qint8, 128> firstIndex = [] {
        std::array<qint8, 128> index;
        index.fill(-1);
        for (qsizetype i = 0; i < qsizetype(operators.size()); ++i) {
            if (operators[i].size() == 1)
                index[operators[i].front().unicode()] = qint8(i);
        }
        return index;
    }();
    if (text.size() == 2) {
        for (qsizetype i = 16; i < qsizetype(operators.size()); ++i) {
            if (operators[i] == text)
                return operators[i];
        }
        return QString();
    }
    const char16_t unit = text.front().unicode();
    if (text.size() != 1 || unit >= 128 || firstIndex[unit] < 0)
        return QString();
    return operators[firstIndex[unit]];
}

// What a word means when it is no identifier; one lookup in place of one per table.
struct WordMeaning {
    std::optional<eBooleanValue> boolean;
    std::optional<eKeyword> keyword;
    std::optional<eSystemFunction> function;
    QString requiredSuffix;
};

// Folded word -> meaning, merged from the vocabulary tables.
const QHash<FoldedNameKey, WordMeaning> &wordMeanings() {
    static const QHash<FoldedNameKey, WordMeaning> meanings = [] {
        QHash<FoldedNameKey, WordMeaning> words;
        for (const auto &[word, value] : booleanWordTable())
            words[FoldedNameKey(foldName(word))].boolean = value;
        for (const auto &[word, value] : keywordTable())
            words[FoldedNameKey(foldName(word))].keyword = value;
        for (const auto &[word, value] : systemFunctionTable())
            words[FoldedNameKey(foldName(word))].function = value;
        for (const auto &[word, suffix] : requiredSuffixTable())
            words[FoldedNameKey(foldName(word))].requiredSuffix = suffix;
        return words;
    }();
    return meanings;
}

} // namespace

TokenStream::TokenStream(QString text, QString fileName, int lineNumber)
    : m_text(std::move(text))
    , m_fileName(std::move(fileName))
    , m_lineNumber(lineNumber) {}

std::optional<Token> TokenStream::next() {
    if (m_finished)
        return std::nullopt;
    try {
        if (!m_validated) {
            validateArguments();
            m_validated = true;
        }
        std::optional<Token> token = readNext();
        m_finished = !token;
        return token;
    } catch (...) {
        m_finished = true;
        throw;
    }
}

void TokenStream::validateArguments() const {
    if (m_text.isNull())
        throw ArgumentError(QStringLiteral("text"), QStringLiteral("Value cannot be null."));
    if (m_fileName.isNull() || isBlank(m_fileName))
        throw ArgumentError(QStringLiteral("fileName"),
                            QStringLiteral("The value cannot be an empty string or composed "
                                           "entirely of whitespace."));
    if (m_lineNumber < 1)
        throw ArgumentError(QStringLiteral("lineNumber"),
                            QStringLiteral("The line number must be 1 or greater."));
}

std::optional<Token> TokenStream::readNext() {
    if (!atTokenStart())
        return std::nullopt;
    return readToken();
}

bool TokenStream::atTokenStart() {
    while (m_position < m_text.size()) {
        const QChar c = charAt(m_position);
        if (!c.isSpace())
            return c != u'\'';
        ++m_position;
    }
    return false;
}

Token TokenStream::readToken() {
    const QChar c = charAt(m_position);
    if (c == u'"')
        return readString();
    if (isWordStart(c))
        return readWord();
    const QChar following = m_position + 1 < m_text.size() ? charAt(m_position + 1) : QChar();
    if (c == u'&' && (following == u'H' || following == u'h'))
        return readHexInteger();
    if (c.isDigit() || (c == u'.' && following.isDigit()))
        return readDecimal();
    return readOperator();
}

Token TokenStream::readString() {
    const qsizetype start = m_position;
    // Empty but not null: a null string stands for an absent argument.
    QString value = QStringLiteral("");
    qsizetype runStart = start + 1;
    while (true) {
        const qsizetype quote = m_text.indexOf(u'"', runStart);
        if (quote < 0)
            throw errorAt(start, QStringLiteral("syntax error: unterminated string literal"));
        value += QStringView(m_text).sliced(runStart, quote - runStart);
        if (quote + 1 < m_text.size() && charAt(quote + 1) == u'"') {
            value += u'"';
            runStart = quote + 2;
            continue;
        }
        m_position = quote + 1;
        return Token{eTokenType::String, value, int(start)};
    }
}

Token TokenStream::readWord() {
    const qsizetype start = m_position;
    qsizetype end = start + 1;
    while (end < m_text.size() && isWordPart(charAt(end)))
        ++end;
    // The folded word lives on the stack: only identifiers need a string of their own.
    QVarLengthArray<QChar, 64> foldedUnits(end - start);
    for (qsizetype i = start; i < end; ++i)
        foldedUnits[i - start] = foldNameChar(charAt(i));
    const QString folded = QString::fromRawData(foldedUnits.constData(), foldedUnits.size());
    const auto wordText = [&] { return m_text.sliced(start, end - start); };

    const auto &meanings = wordMeanings();
    const auto found = meanings.constFind(FoldedNameKey(folded));
    if (found != meanings.cend()) {
        const WordMeaning &meaning = *found;
        if (meaning.boolean) {
            m_position = end;
            return Token{eTokenType::Boolean, *meaning.boolean, int(start)};
        }
        if (meaning.keyword) {
            m_position = end;
            return Token{eTokenType::Keyword, *meaning.keyword, int(start)};
        }
        if (meaning.function) {
            m_position = end;
            return Token{eTokenType::SystemFunction, *meaning.function, int(start)};
        }
        qsizetype next = end;
        while (next < m_text.size() && charAt(next).isSpace())
            ++next;
        if (next < m_text.size() && charAt(next) == u'(')
            throw errorAt(start, QStringLiteral("syntax error: expected '") + wordText() +
                                     meaning.requiredSuffix + u'\'');
    }
    m_position = end;
    if (m_identifiers) {
        // Looked up from a copy on the stack: Qt's hashing reads whole 16-byte words, which
        // may run past the end of the line's own buffer.
        const QVarLengthArray<QChar, 64> units(m_text.constData() + start,
                                               m_text.constData() + end);
        const QString text = QString::fromRawData(units.constData(), units.size());
        auto known = m_identifiers->constFind(text);
        if (known == m_identifiers->cend())
            known = m_identifiers->insert(wordText());
        return Token{eTokenType::Identifier, *known, int(start)};
    }
    return Token{eTokenType::Identifier, wordText(), int(start)};
}

Token TokenStream::readHexInteger() {
    const qsizetype start = m_position;
    const qsizetype digitsStart = start + 2;
    qsizetype end = digitsStart;
    while (end < m_text.size() && Tokenizer::IsHexDigit(charAt(end)))
        ++end;
    if (end == digitsStart)
        throw errorAt(start,
                      QStringLiteral("syntax error: expected hexadecimal digits after '&H'"));
    const qint64 value =
        Tokenizer::ParseHexInteger(QStringView(m_text).sliced(digitsStart, end - digitsStart),
                                   m_fileName, m_lineNumber, int(start + 1));
    m_position = end;
    return Token{eTokenType::Number, value, int(start)};
}

Token TokenStream::readDecimal() {
    const qsizetype start = m_position;
    qsizetype end = start;
    bool sawPoint = false;
    bool asciiOnly = true;
    bool integerPartNonZero = false;
    while (end < m_text.size()) {
        const QChar c = charAt(end);
        if (c == u'.') {
            if (sawPoint)
                break;
            sawPoint = true;
        } else if (c.isDigit()) {
            asciiOnly = asciiOnly && isAsciiDigit(c);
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
    if (!asciiOnly)
        throw tooLarge();

    QVarLengthArray<char, 32> digits(end - start);
    for (qsizetype i = start; i < end; ++i)
        digits[i - start] = char(charAt(i).unicode());
    double value = 0;
    if (sawPoint) {
        const auto [ptr, error] = std::from_chars(digits.cbegin(), digits.cend(), value);
        if (error == std::errc::result_out_of_range)
            value = integerPartNonZero ? std::numeric_limits<double>::infinity() : 0.0;
    } else {
        qint64 integer = 0;
        const auto [ptr, error] = std::from_chars(digits.cbegin(), digits.cend(), integer);
        if (error != std::errc())
            throw tooLarge();
        value = double(integer);
    }
    m_position = end;
    return Token{eTokenType::Number, value, int(start)};
}

Token TokenStream::readOperator() {
    const qsizetype start = m_position;
    if (m_text.size() - start >= 2 && isTwoCharacterOperator(charAt(start), charAt(start + 1))) {
        m_position += 2;
        return Token{eTokenType::Operator, operatorText(QStringView(m_text).sliced(start, 2)),
                     int(start)};
    }
    const QChar c = charAt(start);
    QString text = operatorText(QStringView(&c, 1));
    if (text.isNull())
        throw errorAt(start, QStringLiteral("syntax error: unexpected character '") + c + u'\'');
    m_position += 1;
    return Token{eTokenType::Operator, std::move(text), int(start)};
}

SyntaxErrorException TokenStream::errorAt(qsizetype position, const QString &message) const {
    return SyntaxErrorException(m_fileName, m_lineNumber, int(position + 1), message);
}

TokenStream Tokenizer::Tokenize(const QString &text, const QString &fileName, int lineNumber) {
    return TokenStream(text, fileName, lineNumber);
}

// Reads the tokens straight into the list: a line is tokenized whole far more often than
// token by token, and skipping the per-token optional saves a copy of each.
std::vector<Token> TokenStream::readAll() {
    std::vector<Token> tokens;
    tokens.reserve(16);
    validateArguments();
    while (atTokenStart())
        tokens.push_back(readToken());
    return tokens;
}

std::vector<Token> Tokenizer::tokenizeAll(const QString &text, const QString &fileName,
                                          int lineNumber) {
    TokenStream stream = Tokenize(text, fileName, lineNumber);
    return stream.readAll();
}

std::vector<Token> Tokenizer::tokenizeAll(const QString &text, const QString &fileName,
                                          int lineNumber, IdentifierTexts &identifiers) {
    TokenStream stream = Tokenize(text, fileName, lineNumber);
    stream.m_identifiers = &identifiers;
    return stream.readAll();
}

TokenizeOutcome Tokenizer::tokenizeUntilError(const QString &text, const QString &fileName,
                                              int lineNumber) {
    TokenizeOutcome outcome;
    TokenStream stream = Tokenize(text, fileName, lineNumber);
    stream.validateArguments();
    try {
        while (stream.atTokenStart())
            outcome.tokens.push_back(stream.readToken());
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
    if (digits.isEmpty())
        throw ArgumentError(QStringLiteral("digits"), QStringLiteral("No hexadecimal digits."));
    quint64 value = 0;
    for (QChar c : digits) {
        if (!IsHexDigit(c))
            throw ArgumentError(QStringLiteral("digits"),
                                QStringLiteral("'") + c +
                                    QStringLiteral("' is not a hexadecimal digit."));
        if (value > (quint64(std::numeric_limits<qint64>::max()) >> 4))
            throw SyntaxErrorException(
                fileName, lineNumber, columnNumber,
                QStringLiteral("syntax error: hexadecimal integer literal is too large"));
        const char16_t u = c.unicode();
        const unsigned digit = isAsciiDigit(c) ? u - u'0' : (u | 0x20) - u'a' + 10;
        value = (value << 4) | digit;
    }
    return qint64(value);
}

NameMap<QString> Tokenizer::BuildRequiredSystemFunctionSuffixes() {
    NameMap<QString> suffixes;
    for (const auto &[written, function] : systemFunctionTable()) {
        if (written.size() < 2 || !isTypeSuffix(written.back()))
            continue;
        suffixes.insert(written.chopped(1), QString(written.back()));
    }
    return suffixes;
}

} // namespace Morvane
