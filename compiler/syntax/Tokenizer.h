#pragma once

#include "SyntaxErrorException.h"
#include "Token.h"
#include "WordCache.h"

#include "support/NameMap.h"

#include <optional>
#include <vector>

namespace Morvane {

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
    QString m_text;
    QString m_fileName;
    int m_lineNumber;
    qsizetype m_position = 0;
    bool m_validated = false;
    bool m_finished = false;
    // Holds the token being read; reused from token to token.
    std::vector<Token> m_read;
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

    // The same, appended to tokens, with the words of earlier lines looked up in words
    // first. The text is never absent here.
    static void tokenizeAll(QStringView text, const QString &fileName, int lineNumber,
                            WordCache &words, std::vector<Token> &tokens);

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
