/*
 * Turns the Preferences text boxes into values and back. The readers trim, parse and range-check,
 * and answer bad input with a default rather than an error, so a caller cannot tell a rejected
 * text from a typed default.
 */
#include "PreferencesFieldText.h"

namespace Morvane {

namespace {

constexpr qint32 defaultIndentSize = 4;
constexpr double defaultEditorFontSize = 14;

} // namespace

std::optional<QString> readToolchainPath(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

qint32 readIndentSize(const QString &text, const QLocale &locale) {
    bool valid = false;
    const int size = locale.toInt(text.trimmed(), &valid);
    return valid && size >= 1 && size <= 16 ? size : defaultIndentSize;
}

double readEditorFontSize(const QString &text, const QLocale &locale) {
    bool valid = false;
    const double size = locale.toDouble(text.trimmed(), &valid);
    // Written so that a number that is not one (NaN) falls back as well.
    return valid && size >= 6 && size <= 72 ? size : defaultEditorFontSize;
}

QString formatEditorFontSize(double size, const QLocale &locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(size, 'f', 2);
    const QString decimalPoint = plain.decimalPoint();
    if (text.contains(decimalPoint)) {
        // The point goes only once no zero follows it: "10.50" becomes "10.5", while "14.00" loses
        // both zeros and then the point. Without the check above, a whole number's own zeros would
        // be cut.
        while (text.endsWith(plain.zeroDigit()))
            text.chop(1);
        if (text.endsWith(decimalPoint))
            text.chop(decimalPoint.size());
    }
    return text;
}

} // namespace Morvane
