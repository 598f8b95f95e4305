/*
 * Walks a folder tree depth first and collects matching lines until the result limit is reached. A
 * Search object holds the root, the filter, the query and the growing result list of one run;
 * folders are tested for exclusion and access, files for name, link target and readability, and
 * lines for the query. The synchronous call lets errors out directly, while the asynchronous one
 * runs the same search through QtConcurrent, carries an exception back as a value and rethrows it
 * after the await.
 */
#include "WorkspaceSearch.h"

#include "AssistantWorkspace.h"

#include "codegen/BuildFileSystem.h"
#include "support/Errors.h"
#include "support/FullPath.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent>

#include <array>
#include <exception>

namespace Morvane {

namespace {

constexpr qsizetype resultLimit = 120;

// The slash on both sides makes only whole folder names count: "/src/bin/" is excluded,
// "/src/binary/" is not.
constexpr std::array<QStringView, 3> searchExclusions = {u"/bin/", u"/obj/", u"/.git/"};

bool isExcluded(const QString &path) {
    for (QStringView exclusion : searchExclusions) {
        if (path.contains(exclusion))
            return true;
    }
    return false;
}

class FileFilter {
public:
    explicit FileFilter(const QString &pattern)
        : m_takesEverything(pattern == u"*") {
        // Only leading stars are dropped: "*.cpp" becomes the ending ".cpp", while a star further
        // on is compared as a plain character. "**" leaves an empty ending, which fits every path.
        qsizetype stars = 0;
        while (stars < pattern.size() && pattern[stars] == u'*')
            ++stars;
        m_ending = pattern.mid(stars);
    }

    bool takes(const QString &path) const {
        return m_takesEverything || path.endsWith(m_ending, Qt::CaseInsensitive);
    }

private:
    bool m_takesEverything;
    QString m_ending;
};

class Search {
public:
    Search(const QString &root, const QString &includePattern, const QString &query)
        : m_root(fullPath(root))
        , m_filter(includePattern)
        , m_query(query) {}

    QStringList run() {
        if (!QFileInfo(m_root).isDir())
            throw DirectoryNotFoundError(m_root);
        searchFolder(m_root);
        return m_results;
    }

private:
    bool isFull() const { return m_results.size() >= resultLimit; }

    void searchFolder(const QString &folder) {
        // A folder's own path ends without '/', so it is tested as the files below it would be.
        // The files need no test of their own: a name holds no '/'.
        if (isExcluded(folder + u'/'))
            return;
        const QFileInfo info(folder);
        // Checked before listing, because entryInfoList gives an empty list for a folder it cannot
        // read, which would look like a folder without files.
        if (!info.isReadable() || !info.isExecutable())
            throw IoError(folder, QStringLiteral("Access to the path '") + folder +
                                      QStringLiteral("' is denied."));
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        // Subfolders wait until the loop is over, so a folder's own files come before those below
        // it in the results.
        QStringList subfolders;
        for (const QFileInfo &entry : entries) {
            if (isFull())
                return;
            if (entry.isDir()) {
                // A linked folder could lead outside the workspace or back to a folder above it,
                // and the recursion would not end.
                if (!entry.isSymLink())
                    subfolders.append(entry.filePath());
            } else if (entry.isFile()) {
                searchFile(entry);
            }
        }
        for (const QString &subfolder : subfolders) {
            if (isFull())
                return;
            searchFolder(subfolder);
        }
    }

    void searchFile(const QFileInfo &file) {
        const QString path = file.filePath();
        if (!m_filter.takes(path) || !isInsideWorkspace(file))
            return;
        QString text;
        try {
            text = readTextDetectingBom(path);
        } catch (const IoError &) {
            return;
        }
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        // The split gives at least one entry, so last() below is valid: "a\nb\n" gives three
        // entries of which two count, and an empty file gives one of which none counts.
        const QStringList lines = text.split(lineBreak);
        const QString relative = QDir(m_root).relativeFilePath(path);
        // A final line break ends the last line; it does not start another.
        const qsizetype count = lines.size() - (lines.last().isEmpty() ? 1 : 0);
        for (qsizetype i = 0; i < count && !isFull(); ++i) {
            if (lines[i].contains(m_query, Qt::CaseInsensitive))
                m_results.append(relative + u':' + QString::number(i + 1) + QStringLiteral(": ") +
                                 lines[i].trimmed());
        }
    }

    bool isInsideWorkspace(const QFileInfo &file) const {
        // A file that is no link needs no check, since searchFolder enters no linked folder below
        // the root. For a link, the error of the check becomes a plain false, so the file is
        // skipped and the search goes on.
        if (!file.isSymLink())
            return true;
        try {
            requireInsideWorkspace(m_root, file.filePath(), file.filePath());
            return true;
        } catch (const InvalidOperationError &) {
            return false;
        }
    }

    const QString m_root;
    const FileFilter m_filter;
    const QString m_query;
    QStringList m_results;
};

// The error travels back whole: QtConcurrent would wrap it and lose its message.
struct SearchOutcome {
    QStringList Lines;
    std::exception_ptr Error;
};

SearchOutcome searchCatchingErrors(const QString &workspaceRoot, const QString &includePattern,
                                   const QString &query) {
    try {
        return {Search(workspaceRoot, includePattern, query).run(), nullptr};
    } catch (...) {
        return {QStringList(), std::current_exception()};
    }
}

} // namespace

QStringList searchWorkspace(const QString &workspaceRoot, const QString &includePattern,
                            const QString &query) {
    return Search(workspaceRoot, includePattern, query).run();
}

// The strings are taken by value so that the coroutine's frame owns them across the await.
QCoro::Task<QStringList> searchWorkspaceAsync(QString workspaceRoot, QString includePattern,
                                              QString query) {
    const SearchOutcome outcome =
        co_await QtConcurrent::run(searchCatchingErrors, workspaceRoot, includePattern, query);
    if (outcome.Error)
        std::rethrow_exception(outcome.Error);
    co_return outcome.Lines;
}

} // namespace Morvane
