/*
 * Brings the function pages in line with the catalogue, walking the catalogue's functions rather
 * than the files in the folder. The index page is read first, and a failure there or in creating
 * the subfolder ends the run before any page is touched. After that each function stands alone: it
 * adds to exactly one of the three counters or one line to Problems, and the loop goes on.
 */
#include "FunctionPageUpdate.h"

#include "FunctionIndex.h"
#include "FunctionPageSkeleton.h"

#include "semantics/SystemFunctionFacts.h"
#include "support/Errors.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace Morvane {

namespace {

// QSaveFile replaces the target only in commit, so a failed write leaves an existing page as it
// was.
bool writeText(const QString &path, const QString &text) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
}

} // namespace

FunctionPageUpdateReport updateFunctionPages(const QString &helpFolder) {
    FunctionPageUpdateReport report;
    const QDir folder(helpFolder);
    QHash<QString, QString> summaries;
    try {
        // When two index rows name the same slug, the later one replaces the earlier.
        for (const FunctionIndexEntry &entry :
             readFunctionIndex(folder.filePath(QStringLiteral("system-functions.html"))))
            summaries.insert(entry.Slug, entry.Summary);
    } catch (const Error &error) {
        report.Problems << error.message();
        return report;
    }
    if (!folder.mkpath(QStringLiteral("system-functions"))) {
        report.Problems << QStringLiteral("cannot create ") +
                               folder.filePath(QStringLiteral("system-functions"));
        return report;
    }
    // Relies on the enum's values running from 0 to SystemFunctionCount - 1.
    for (int value = 0; value < SystemFunctionCount; ++value) {
        const auto function = eSystemFunction(value);
        const QString slug = SystemFunctionFacts::GetHelpSlug(function);
        const QString path =
            folder.filePath(QStringLiteral("system-functions/") + slug + QStringLiteral(".html"));
        QFile existing(path);
        if (!existing.exists()) {
            // A missing row and a row with an empty summary cell both give an empty string here;
            // either way no page is written.
            const QString summary = summaries.value(slug);
            if (summary.isEmpty())
                report.Problems << path + QStringLiteral(": no summary for ") + slug +
                                       QStringLiteral(" in system-functions.html");
            else if (!writeText(path, pendingFunctionPage(function, summary)))
                report.Problems << path + QStringLiteral(": cannot be written");
            else
                ++report.Written;
            continue;
        }
        // Opened without the Text flag, so line ends outside the table pass through unchanged.
        if (!existing.open(QIODevice::ReadOnly)) {
            report.Problems << path + QStringLiteral(": cannot be read");
            continue;
        }
        const QString page = QString::fromUtf8(existing.readAll());
        // A page whose table is already current compares equal and is not written again.
        const std::optional<QString> updated = withSignatureTable(page, function);
        if (!updated)
            report.Problems << path + QStringLiteral(": has no <table class=\"signatures\">");
        else if (*updated == page)
            ++report.Unchanged;
        else if (!writeText(path, *updated))
            report.Problems << path + QStringLiteral(": cannot be written");
        else
            ++report.Updated;
    }
    return report;
}

} // namespace Morvane
