#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Morvane {

// The monospace families the editor font list offers, in order of preference.
const QStringList &preferredEditorFontFamilies();

// What the editor font box offers and shows.
struct EditorFontChoices {
    QStringList Items;
    // The first item equal to Text ignoring case.
    int SelectedIndex = -1;
    QString Text;

    bool operator==(const EditorFontChoices &) const = default;
};

// The preferred families that are installed (each once, in the installed spelling, sorted
// ignoring case), or the whole preferred list when none is; the family to show (trimmed,
// "Consolas" when absent or blank) goes in front when the list lacks it.
EditorFontChoices editorFontChoices(const QStringList &installedFamilies,
                                    const std::optional<QString> &family);

} // namespace Morvane
