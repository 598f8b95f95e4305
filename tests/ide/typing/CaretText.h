#pragma once

#include <QString>

namespace Morvane::Testing {

// A text of a test table with its caret marked by "|".
struct CaretText {
    QString text;
    int caret = 0;
};

inline CaretText withCaret(const char *marked) {
    QString text = QString::fromUtf8(marked);
    const int caret = int(text.indexOf(u'|'));
    text.remove(caret, 1);
    return {text, caret};
}

} // namespace Morvane::Testing
