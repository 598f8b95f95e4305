#pragma once

#include "SyntaxErrorException.h"
#include "Token.h"

#include "support/NameMap.h"

#include <QSet>

#include <optional>
#include <vector>

namespace Morvane {

// Identifier texts made for earlier lines, so that a name repeated across lines is one
// shared string instead of one allocation per occurrence.
using IdentifierTexts = QSet<QString>;

// The tokens of one line, produced one at a time: the checks and errors for a token
// happen only when that token is requested.
class TokenStream {
public:
    TokenStream(QString text, QString fileName, int lineNumber);

    // The next token, or none at the end of the line. Throws ArgumentError for invalid
    // arguments (at the first request) and SyntaxErrorException for a token that cannot
    // be read; either ends the stream.
    std::optional<Token> next();

private:
    friend class Tokenizer;

    void validateArguments() const;
    std::optional<Token> readNext();
    // Skips blanks; false at the end of the line or at a comment.
    bool atTokenStart();
    Token readToken();
    std::vector<Token> readAll();
    // Read access only: the non-const operator[] would detach the shared line text.
    QChar charAt(qsizetype position) const { return m_text[position]; }
    Token readString();
    Token readWord();
    Token readHexInteger();
    Token readDecimal();
    Token readOperator();
    SyntaxErrorException errorAt(qsizetype position, const QString &message) const;

    QString m_text;
    QString m_fileName;
    int m_lineNumber;
    qsizetype m_position = 0;
    bool m_validated = false;
    bool m_finished = false;
    IdentifierTexts *m_identifiers = nullptr;
};

// The tokens read before a syntax error, together with that error.
struct TokenizeOutcome {
    std::vector<Token> tokens;
    std::optional<SyntaxErrorException> error;
};

class Tokenizer {
public:
    // The file name and line number serve only the error messages. A null text or file
    // name is absent.
    static TokenStream Tokenize(const QString &text, const QString &fileName, int lineNumber);

    // Every token of the line; throws the first error.
    static std::vector<Token> tokenizeAll(const QString &text, const QString &fileName,
                                          int lineNumber);

    // The same, sharing the texts of identifiers with earlier lines.
    static std::vector<Token> tokenizeAll(const QString &text, const QString &fileName,
                                          int lineNumber, IdentifierTexts &identifiers);

    // The tokens up to the first syntax error and that error; argument errors still throw.
    static TokenizeOutcome tokenizeUntilError(const QString &text, const QString &fileName,
                                              int lineNumber);

    static bool IsHexDigit(QChar c);

    // The value of a non-empty run of hexadecimal digits; a value above the signed 64-bit
    // range is a syntax error at the given position.
    static qint64 ParseHexInteger(QStringView digits, const QString &fileName, int lineNumber,
                                  int columnNumber);

    // Base name -> suffix for every written name of the system-function table that ends in
    // a type suffix; the first written name of a base name wins.
    static NameMap<QString> BuildRequiredSystemFunctionSuffixes();
};

} // namespace Morvane
