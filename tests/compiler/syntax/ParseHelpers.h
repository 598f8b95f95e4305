#pragma once

#include "syntax/Parser.h"
#include "syntax/SyntaxDumper.h"
#include "syntax/SyntaxErrorException.h"

#include <QStringList>
#include <QTextStream>

namespace Morvane {

// The file name every parsed test source carries.
inline QString testFileName() {
    return QStringLiteral("/m.mv");
}

inline std::shared_ptr<const ProgramSyntax> parseSource(const QString &source) {
    return Parser::Parse(SourceLineLoader::LoadFromSource(source, testFileName()));
}

// The message of the error that parsing the source raises, or "" when it parses.
inline QString parseError(const QString &source) {
    try {
        parseSource(source);
    } catch (const SyntaxErrorException &error) {
        return error.Message();
    }
    return {};
}

inline QStringList dumpLines(const SyntaxNode &node) {
    QString text;
    QTextStream writer(&text);
    SyntaxDumper::Dump(writer, node);
    writer.flush();
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The dump without the position lines, to show a tree's shape.
inline QStringList shapeLines(const SyntaxNode &node) {
    QStringList shape;
    for (const QString &line : dumpLines(node)) {
        const QString field = line.trimmed();
        if (!field.startsWith(u"FileName:") && !field.startsWith(u"LineNumber:") &&
            !field.startsWith(u"ColumnNumber:"))
            shape.append(line);
    }
    return shape;
}

} // namespace Morvane
