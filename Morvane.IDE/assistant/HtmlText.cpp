/*
 * Reduces a page to plain text by a fixed series of regular-expression passes over one string,
 * without building a document tree. Each pass relies on the ones before it, so their order is part
 * of the result.
 */
#include "HtmlText.h"

#include <QRegularExpression>

#include <optional>

namespace Morvane {

namespace {

constexpr auto caseInsensitive = QRegularExpression::CaseInsensitiveOption;

std::optional<char32_t> namedCharacter(QStringView name) {
    // The pages are XML, which knows only these names.
    if (name == u"amp")
        return U'&';
    if (name == u"lt")
        return U'<';
    if (name == u"gt")
        return U'>';
    if (name == u"quot")
        return U'"';
    if (name == u"apos")
        return U'\'';
    return std::nullopt;
}

// Takes the part after "#": "x41" and "65" both give "A". Zero, surrogates, values above 0x10FFFF
// and numbers too large for uint give nothing.
std::optional<char32_t> numberedCharacter(QStringView number) {
    bool ok = false;
    const bool hex = number.startsWith(u'x') || number.startsWith(u'X');
    const uint value = hex ? number.mid(1).toUInt(&ok, 16) : number.toUInt(&ok, 10);
    if (!ok || value == 0 || value > 0x10FFFF || QChar::isSurrogate(value))
        return std::nullopt;
    return char32_t(value);
}

// Named and numeric references; an unknown name or an invalid number stays as written.
QString decodeCharacterReferences(const QString &text) {
    static const QRegularExpression reference(
        QStringLiteral("&(?:#([0-9]+|[xX][0-9a-fA-F]+)|([A-Za-z][A-Za-z0-9]*));"));
    QString decoded;
    // End of the source already written out. A skipped reference leaves it in place, so in
    // "a&foo;b&lt;" the text "a&foo;b" is copied whole once "&lt;" is reached.
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : reference.globalMatch(text)) {
        const std::optional<char32_t> character = match.hasCaptured(1)
                                                      ? numberedCharacter(match.capturedView(1))
                                                      : namedCharacter(match.capturedView(2));
        if (!character)
            continue;
        decoded += QStringView(text).mid(copied, match.capturedStart() - copied);
        decoded += QString::fromUcs4(&*character, 1);
        copied = match.capturedEnd();
    }
    decoded += QStringView(text).mid(copied);
    return decoded;
}

} // namespace

QString StripHtml(const QString &html) {
    static const QRegularExpression scriptOrStyle(
        QStringLiteral("<(script|style)[^>]*>.*?</(script|style)>"),
        caseInsensitive | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression lineElement(
        QStringLiteral("<(br|p|h[1-6]|li|tr|div|hr)[^>]*/?>"), caseInsensitive);
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    static const QRegularExpression blankLines(QStringLiteral("\\n{3,}"));

    QString text = html;
    // Goes first, because removing only the tags would leave script and style contents in the
    // text.
    text.remove(scriptOrStyle);
    text.replace(lineElement, QStringLiteral("\n"));
    text.remove(tag);
    // Decoded after the tags are gone, so "&lt;b&gt;" survives as the text "<b>". One pass only:
    // "&amp;lt;" becomes "&lt;".
    text = decodeCharacterReferences(text);
    text.replace(blanks, QStringLiteral(" "));
    text.replace(blankLines, QStringLiteral("\n\n"));
    return text.trimmed();
}

} // namespace Morvane
