#include "StringLiteralScan.h"

#include "TextLines.h"

#include <algorithm>

namespace Morvane {

namespace {

enum class ScanState { Code, String, Comment };

// What the characters of end's line before end leave open. A string or a comment ends with its
// line, so the lines above cannot change the answer.
ScanState scanStateBefore(const QString &text, int end) {
    end = std::clamp(end, 0, int(text.size()));
    ScanState state = ScanState::Code;
    for (int i = lineStartAt(text, end); i < end; ++i) {
        const QChar c = text[i];
        if (state == ScanState::String) {
            if (c != u'"')
                continue;
            if (i + 1 < end && text[i + 1] == u'"')
                ++i;
            else
                state = ScanState::Code;
        } else if (c == u'"') {
            state = ScanState::String;
        } else if (c == u'\'') {
            return ScanState::Comment;
        }
    }
    return state;
}

} // namespace

bool IsInsideOpenStringLiteral(const QString &text, int end) {
    return scanStateBefore(text, end) == ScanState::String;
}

bool IsInsideStringLiteralOrComment(const QString &text, int end) {
    return scanStateBefore(text, end) != ScanState::Code;
}

} // namespace Morvane
