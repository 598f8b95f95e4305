// The compile input: the runtime header inlined in front of the program's C text, so the
// text never touches the disk and clang reads it all from standard input.

#include "NativeExecutableBuilder.h"

namespace Morvane {

namespace {

const QString lineEnd = QStringLiteral("\r\n");

bool isRuntimeHeaderInclude(QStringView line) {
    const QStringView text = line.trimmed();
    return text == u"#include \"MorvaneRuntime.h\"" || text == u"#include <MorvaneRuntime.h>";
}

} // namespace

QString NativeExecutableBuilder::PrepareCompilationSource(const QString &cSource,
                                                          const QString &headerText) {
    QString input = QStringLiteral("#line 1 \"MorvaneRuntime.h\"") + lineEnd;
    input += headerText;
    if (!headerText.endsWith(u'\n'))
        input += lineEnd;
    input += QStringLiteral("#line 1 \"stdin\"") + lineEnd;
    input += RemoveRuntimeHeaderInclude(cSource);
    return input;
}

// CR LF, LF and a lone CR each end a line; a final line break opens no further line.
QString NativeExecutableBuilder::RemoveRuntimeHeaderInclude(const QString &cSource) {
    QString result;
    result.reserve(cSource.size() + cSource.size() / 16);
    qsizetype start = 0;
    const qsizetype length = cSource.size();
    while (start < length) {
        qsizetype end = start;
        while (end < length && cSource[end] != u'\r' && cSource[end] != u'\n')
            ++end;
        const QStringView line = QStringView(cSource).sliced(start, end - start);
        if (!isRuntimeHeaderInclude(line)) {
            result += line;
            result += lineEnd;
        }
        if (end < length && cSource[end] == u'\r' && end + 1 < length && cSource[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return result;
}

} // namespace Morvane
