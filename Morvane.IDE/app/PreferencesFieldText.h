#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace Morvane {

// How the Preferences dialog writes values into its text boxes and reads them back. Numbers
// are read and written in the locale given (the current one by default).

// None for an empty or blank text, else the text trimmed.
std::optional<QString> readToolchainPath(const QString &text);

// An integer (white space around it and a sign allowed) from 1 to 16, else 4.
qint32 readIndentSize(const QString &text, const QLocale &locale = QLocale());

// A decimal number (white space, a sign, a decimal point, an exponent and group separators
// allowed) from 6 to 72, else 14.
double readEditorFontSize(const QString &text, const QLocale &locale = QLocale());

// At most two decimals, without trailing zeros: 14 gives "14", 10.5 gives "10.5".
QString formatEditorFontSize(double size, const QLocale &locale = QLocale());

} // namespace Morvane
