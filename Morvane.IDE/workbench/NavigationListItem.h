#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

namespace Morvane {

// One entry of the Funcs, Vars, Types and Labels lists: what it shows and where its
// declaration is.
struct NavigationListItem {
    QString DisplayText;
    // The declaring file as the model names it: a path, or "<editor>" for an untitled
    // document.
    std::optional<QString> FilePath;
    int LineNumber = 0;
    int ColumnNumber = 0;
    // The file name and line shown beside the entry.
    std::optional<QString> LocationText;

    bool operator==(const NavigationListItem &) const = default;

    QString toString() const { return DisplayText; }
};

} // namespace Morvane

Q_DECLARE_METATYPE(Morvane::NavigationListItem)
