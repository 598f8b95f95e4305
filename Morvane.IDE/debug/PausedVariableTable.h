#pragma once

#include "support/NameMap.h"

#include <QString>

namespace Morvane {

// The variables of one stop, keyed by the dotted paths the program sent (ignoring case, in the
// order received), and the hover text built from them.
class PausedVariableTable {
public:
    void clear() { m_entries = NameMap<QString>(); }
    void assign(NameMap<QString> entries) { m_entries = std::move(entries); }
    const NameMap<QString> &entries() const { return m_entries; }

    // The variable and its members as an indented tree, one line per variable.
    bool tryGetDisplay(const QString &expressionPath, QString &display) const;

private:
    bool TryResolvePausedVariableKey(const QString &expressionPath, QString &key) const;
    void AppendPausedVariableDisplay(const QString &key, const QString &value, int depth,
                                     QString &display) const;

    NameMap<QString> m_entries;
};

// The path with each piece trimmed and stripped of type suffixes, empty pieces dropped, so a
// hovered Score% finds score and a.b$ finds A.B.
QString NormalizeDebugLookupPath(const QString &path);

} // namespace Morvane
