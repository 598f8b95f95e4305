/*
 * Finds the variable a hovered expression means and writes it with its members as an indented
 * tree. The lookup yields the key as it is stored, and the tree is built by scanning the entries
 * again at each level.
 */
#include "PausedVariableTable.h"

#include "support/BlankText.h"

#include <QStringList>

#include <algorithm>

namespace Morvane {

namespace {

// Suffixes are cut from the end only, and repeatedly: " Total!# " gives "Total", and "$" alone
// gives nothing.
QString NormalizeSegment(QStringView segment) {
    QStringView trimmed = segment.trimmed();
    while (!trimmed.isEmpty() && QStringView(u"!#$%").contains(trimmed.back()))
        trimmed.chop(1);
    return trimmed.toString();
}

QStringView lastPiece(QStringView key) {
    const qsizetype dot = key.lastIndexOf(u'.');
    return dot < 0 ? key : key.mid(dot + 1);
}

} // namespace

// For example " a% . .b$ " becomes "a.b": the blank middle piece is dropped.
QString NormalizeDebugLookupPath(const QString &path) {
    if (isBlank(path))
        return QString();
    QStringList pieces;
    for (QStringView segment : QStringView(path).split(u'.')) {
        QString piece = NormalizeSegment(segment);
        if (!piece.isEmpty())
            pieces.append(std::move(piece));
    }
    return pieces.join(u'.');
}

bool PausedVariableTable::tryGetDisplay(const QString &expressionPath, QString &display) const {
    display.clear();
    QString key;
    if (!TryResolvePausedVariableKey(expressionPath, key))
        return false;
    const QString *value = m_entries.find(key);
    if (value == nullptr)
        return false;
    AppendPausedVariableDisplay(key, *value, 0, display);
    return true;
}

bool PausedVariableTable::TryResolvePausedVariableKey(const QString &expressionPath,
                                                      QString &key) const {
    if (isBlank(expressionPath))
        return false;
    // The path as given goes first, so with both a and a$ stored, a$ finds its own entry rather
    // than whichever comes first once suffixes are gone.
    if (m_entries.contains(expressionPath)) {
        key = expressionPath;
        return true;
    }
    const QString wanted = NormalizeDebugLookupPath(expressionPath);
    if (wanted.isEmpty())
        return false;
    for (const auto &entry : m_entries) {
        if (namesEqual(NormalizeDebugLookupPath(entry.name), wanted)) {
            key = entry.name;
            return true;
        }
    }
    return false;
}

void PausedVariableTable::AppendPausedVariableDisplay(const QString &key, const QString &value,
                                                      int depth, QString &display) const {
    display += QString(2 * depth, u' ');
    display += lastPiece(key);
    display += QStringLiteral(" = ");
    display += value;

    // The closing dot keeps "ab.c" from counting as a member of "a".
    const QString prefix = key + u'.';
    NameSet seen;
    QStringList children;
    for (const auto &entry : m_entries) {
        if (entry.name.size() < prefix.size() ||
            !namesEqual(QStringView(entry.name).left(prefix.size()), prefix))
            continue;
        const QStringView rest = QStringView(entry.name).mid(prefix.size());
        const qsizetype dot = rest.indexOf(u'.');
        const QString piece = (dot < 0 ? rest : rest.left(dot)).toString();
        // With "p.pos", "p.pos.x" and "p.pos.y" stored, "p" gets the child "pos" once; x and y
        // follow in the call for "p.pos".
        if (seen.insert(piece))
            children.append(piece);
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const QString &a, const QString &b) { return compareNames(a, b) < 0; });
    for (const QString &piece : children) {
        const QString childKey = prefix + piece;
        // Only a child with an entry of its own has a value to show and is descended into. The
        // line break goes before each child, so the text ends without one.
        if (const QString *childValue = m_entries.find(childKey)) {
            display += QStringLiteral("\r\n");
            AppendPausedVariableDisplay(childKey, *childValue, depth + 1, display);
        }
    }
}

} // namespace Morvane
