#pragma once

#include <QString>

#include <ostream>

// Test failures show texts as quoted strings rather than as bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
