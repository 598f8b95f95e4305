/*
 * Renders a syntax tree as indented text by recursive descent. A node writes its heading line and
 * hands each visited member to a dispatch on the value's type, which leads back to the node writer
 * or on to the list writer. Depth is passed down as an argument and grows by one for a node's
 * members and for a list's elements, so no state is kept between calls.
 */
#include "SyntaxDumper.h"

#include <QTextStream>

namespace Morvane {

class SyntaxDumper::Dumper {
public:
    static void WriteNode(QTextStream &writer, const QString &label, const SyntaxNode &node,
                          int depth) {
        writeLine(writer, depth, label + QStringLiteral(": ") + toString(node.kind()));
        node.visitMembers([&](const char *name, const SyntaxMemberValue &value) {
            WriteValue(writer, QString::fromLatin1(name), value, depth + 1);
        });
    }

    static void WriteValue(QTextStream &writer, const QString &label,
                           const SyntaxMemberValue &value, int depth) {
        // The node branch dereferences its pointer unchecked, so an absent node must arrive as
        // monostate. Only strings get quotes, which keeps the string "5" apart from the number 5.
        std::visit(
            [&](const auto &v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>)
                    writeLine(writer, depth, label + QStringLiteral(": null"));
                else if constexpr (std::is_same_v<V, const SyntaxNode *>)
                    WriteNode(writer, label, *v, depth);
                else if constexpr (std::is_same_v<V, QString>)
                    writeLine(writer, depth, label + QStringLiteral(": \"") + v + u'"');
                else if constexpr (std::is_same_v<V, SyntaxListView>)
                    WriteCollection(writer, label, v, depth);
                else
                    writeLine(writer, depth, label + QStringLiteral(": ") + v.text);
            },
            value);
    }

    static void WriteCollection(QTextStream &writer, const QString &label,
                                const SyntaxListView &list, int depth) {
        writeLine(writer, depth,
                  label + QStringLiteral(": [") + QString::number(list.size()) + u']');
        // At depth 1 a list of two elements writes its label with [2] after two blanks, then [0]
        // and [1] after four.
        for (qsizetype i = 0; i < list.size(); ++i) {
            WriteCollectionItem(writer, u'[' + QString::number(i) + u']', list.at(i), depth + 1);
        }
    }

    // An element is written like any other value; a null element as "null".
    static void WriteCollectionItem(QTextStream &writer, const QString &label,
                                    const SyntaxNode *element, int depth) {
        WriteValue(writer, label,
                   element ? SyntaxMemberValue(element) : SyntaxMemberValue(std::monostate()),
                   depth);
    }

private:
    static void writeLine(QTextStream &writer, int depth, const QString &text) {
        writer << QString(2 * depth, u' ') + text + u'\n';
    }
};

void SyntaxDumper::Dump(QTextStream &writer, const SyntaxNode &node) {
    // The root has no field name, so its kind serves as the label too and appears twice on the
    // first line.
    Dumper::WriteNode(writer, toString(node.kind()), node, 0);
}

} // namespace Morvane
