/*
 * Copies the caret's whole line when nothing is selected, and pastes text over a selection or as a
 * new line below the caret's line. Both methods find the caret's line through caretLine and borrow
 * a line break from detectPreferredDelimiter when that line has none. Nothing is kept between
 * calls, so the caller must pass isWholeLine back in when it pastes.
 */
#include "EditorLineClipboardHelper.h"

namespace Morvane {

namespace {

// The first line break of the text, else of the fallback text, else CR LF.
QString detectPreferredDelimiter(QStringView text, QStringView fallbackText = {}) {
    for (QStringView candidate : {text, fallbackText}) {
        for (qsizetype i = 0; i < candidate.size(); ++i) {
            if (candidate[i] == u'\n')
                return QStringLiteral("\n");
            if (candidate[i] == u'\r')
                return i + 1 < candidate.size() && candidate[i + 1] == u'\n'
                           ? QStringLiteral("\r\n")
                           : QStringLiteral("\r");
        }
    }
    return QStringLiteral("\r\n");
}

// The length of s without one final line break.
int getTrailingLineTrimmedLength(QStringView s) {
    // CR LF must be tested first: it also ends in LF, and the next test would then take off only
    // one of its two characters.
    if (s.endsWith(u"\r\n"))
        return int(s.size()) - 2;
    if (s.endsWith(u'\n') || s.endsWith(u'\r'))
        return int(s.size()) - 1;
    return int(s.size());
}

QString replaceRange(const QString &text, int start, int length, const QString &replacement) {
    QString result = text;
    result.replace(start, length, replacement);
    return result;
}

LineSlice caretLine(const QString &text, int caretOffset) {
    const int length = int(text.size());
    const std::vector<LineSlice> slices = getLineSlices(text);
    return slices[std::size_t(
        getLineIndexByOffset(slices, clampToText(caretOffset, length), length))];
}

} // namespace

bool EditorLineClipboardHelper::TryGetWholeLineCopyText(const QString &text, int selectionStart,
                                                        int selectionLength, int caretOffset,
                                                        QString &copyText) {
    copyText = QString();
    const int length = int(text.size());
    const int start = clampToText(selectionStart, length);
    // The sum is taken in 64 bits so that a huge length cannot overflow. A negative length, or a
    // start at the end of the text, counts as no selection.
    if (start < std::min<qint64>(length, qint64(start) + selectionLength))
        return false;
    const LineSlice line = caretLine(text, caretOffset);
    copyText = text.mid(line.Offset, line.TotalLength());
    if (line.DelimiterLength == 0)
        copyText += detectPreferredDelimiter(text);
    return true;
}

EditorClipboardPasteResult
EditorLineClipboardHelper::PasteClipboardText(const QString &text, int selectionStart,
                                              int selectionLength, int caretOffset,
                                              const QString &clipboardText, bool isWholeLine) {
    const int length = int(text.size());
    const int start = clampToText(selectionStart, length);
    const int selected = clampToText(selectionLength, length - start);
    if (selected > 0) {
        const int end = start + int(clipboardText.size());
        return {replaceRange(text, start, selected, clipboardText), end, 0, end, true};
    }
    if (isWholeLine && !clipboardText.isEmpty()) {
        const LineSlice line = caretLine(text, caretOffset);
        const QString addedDelimiter =
            line.DelimiterLength == 0 ? detectPreferredDelimiter(text, clipboardText) : QString();
        const int insertAt = line.DelimiterOffset + line.DelimiterLength;
        // The caret stops before the pasted text's final break. With "a\nb", the caret in b and
        // "x\n" pasted, insertAt is 3, one break is added, and the caret is 3 + 1 + 1 = 5, just
        // after x in "a\nb\nx\n".
        const int caret =
            insertAt + int(addedDelimiter.size()) + getTrailingLineTrimmedLength(clipboardText);
        return {replaceRange(text, insertAt, 0, addedDelimiter + clipboardText), caret, 0, caret,
                true};
    }
    // Without a selection, text that is no whole-line copy, or is empty, is not inserted here; the
    // text comes back as it was, with false as the last value.
    return {text, start, 0, clampToText(caretOffset, length), false};
}

} // namespace Morvane
