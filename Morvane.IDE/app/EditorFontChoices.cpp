/*
 * Works out the rows, the selected row and the text of an editor font box from the installed
 * families and the configured one. Installed families are filtered against a fixed preferred list
 * and sorted, then the configured family is added if it is absent. Names are compared ignoring
 * case throughout, so a family spelled in two ways is not offered twice.
 */
#include "EditorFontChoices.h"

#include <algorithm>

namespace Morvane {

namespace {

int indexIgnoringCase(const QStringList &names, const QString &name) {
    for (int index = 0; index < names.size(); ++index) {
        if (names[index].compare(name, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

} // namespace

const QStringList &preferredEditorFontFamilies() {
    static const QStringList families = {
        QStringLiteral("Consolas"),       QStringLiteral("Cascadia Mono"),
        QStringLiteral("Cascadia Code"),  QStringLiteral("Courier New"),
        QStringLiteral("Lucida Console"), QStringLiteral("JetBrains Mono"),
        QStringLiteral("Fira Code"),      QStringLiteral("Source Code Pro"),
        QStringLiteral("IBM Plex Mono"),  QStringLiteral("DejaVu Sans Mono"),
        QStringLiteral("Monaco"),         QStringLiteral("Menlo")};
    return families;
}

EditorFontChoices editorFontChoices(const QStringList &installedFamilies,
                                    const std::optional<QString> &family) {
    QStringList items;
    for (const QString &installed : installedFamilies) {
        if (installed.trimmed().isEmpty() || indexIgnoringCase(items, installed) >= 0)
            continue;
        if (indexIgnoringCase(preferredEditorFontFamilies(), installed) >= 0)
            items.append(installed);
    }
    std::sort(items.begin(), items.end(), [](const QString &left, const QString &right) {
        return left.compare(right, Qt::CaseInsensitive) < 0;
    });
    // Filled in after the sort, so the fallback keeps its order of preference.
    if (items.isEmpty())
        items = preferredEditorFontFamilies();

    const QString shown =
        family && !family->trimmed().isEmpty() ? family->trimmed() : QStringLiteral("Consolas");
    // With the items Consolas and Menlo, the family "Hack" goes in front and gets index 0, while
    // "menlo" adds nothing and gets index 1, with the text still reading "menlo". After this step
    // the index cannot be -1.
    if (indexIgnoringCase(items, shown) < 0)
        items.prepend(shown);
    return {items, indexIgnoringCase(items, shown), shown};
}

} // namespace Morvane
