/*
 * Serves the assistant's callbacks with plain disk and shell work on one root folder. The factory
 * at the end gives each lambda that needs the folder its own copy, and the lambdas pass it on to
 * the helpers in the unnamed namespace. Results and the failures checked for here travel back as
 * text, so a helper returns a message where it could have thrown. File work is done at once and
 * wrapped in a finished task by ready(), while running a command really suspends until the process
 * ends.
 */
#include "ProbeWorkspace.h"

#include <qcoro/qcoroprocess.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <array>

namespace Morvane {

namespace {

constexpr qsizetype searchResultLimit = 120;

// Build output and version control hold nothing worth searching.
constexpr std::array searchExclusions{u"/bin/", u"/obj/", u"/.git/"};

// A relative path is taken from the root and an absolute one stays as it is. cleanPath() then
// folds a path such as "a/../b.txt" into "b.txt".
QString resolve(const QDir &root, const QString &path) {
    return QDir::cleanPath(root.absoluteFilePath(path));
}

// A file that cannot be opened gives nullopt and an empty file gives an empty string, so callers
// can tell the two apart.
std::optional<QString> readText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return text;
}

// Returns an empty string on success and the message to show otherwise. QSaveFile writes to a
// temporary file that commit() moves into place, so a write that fails midway leaves the old
// content standing.
QString writeText(const QString &path, const QString &text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return QStringLiteral("Could not write ") + path + QStringLiteral(": ") +
               file.errorString();
    return QString();
}

// The slashes on both sides make this a test for whole folder names: "/robin/" does not contain
// "/bin/".
bool isExcluded(const QString &path) {
    return std::any_of(searchExclusions.begin(), searchExclusions.end(),
                       [&path](QStringView folder) { return path.contains(folder); });
}

// Stars count as wildcards at the start alone: "*.cpp" becomes ".cpp" and is compared with the end
// of the path, ignoring case. A star further in is compared as a plain character.
bool matchesPattern(const QString &path, QString pattern) {
    if (pattern == u"*")
        return true;
    while (pattern.startsWith(u'*'))
        pattern.remove(0, 1);
    return path.endsWith(pattern, Qt::CaseInsensitive);
}

QStringList search(const QDir &root, const QString &pattern, const QString &query) {
    QStringList results;
    QDirIterator files(root.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    // The limit is tested here and again in the line loop, so one file with many hits cannot push
    // the list past it.
    while (files.hasNext() && results.size() < searchResultLimit) {
        const QString path = files.next();
        if (isExcluded(path) || !matchesPattern(path, pattern))
            continue;
        const std::optional<QString> text = readText(path);
        if (!text)
            continue;
        const QStringList lines = text->split(u'\n');
        for (qsizetype index = 0; index < lines.size() && results.size() < searchResultLimit;
             ++index) {
            // Reported line numbers start at 1, so a hit at index 2 of a.cpp reads "a.cpp:3: "
            // followed by the trimmed line.
            if (lines[index].contains(query, Qt::CaseInsensitive))
                results.append(root.relativeFilePath(path) + u':' + QString::number(index + 1) +
                               QStringLiteral(": ") + lines[index].trimmed());
        }
    }
    return results;
}

QString replace(const QDir &root, const QString &path, const QString &oldText,
                const QString &newText) {
    const QString resolved = resolve(root, path);
    std::optional<QString> text = readText(resolved);
    if (!text)
        return QStringLiteral("File not found: ") + resolved;
    // An empty search text would match between the characters, so it counts as no hit and the file
    // is not written.
    const qsizetype count = oldText.isEmpty() ? 0 : text->count(oldText);
    if (count == 0)
        return QStringLiteral("No replacements were made.");
    text->replace(oldText, newText);
    const QString failure = writeText(resolved, *text);
    if (!failure.isEmpty())
        return failure;
    return QStringLiteral("Replaced ") + QString::number(count) +
           QStringLiteral(" occurrence(s) in ") + resolved + u'.';
}

QString create(const QDir &root, const QString &path, const QString &content) {
    const QString resolved = resolve(root, path);
    // If the folder cannot be made, opening the file in writeText() fails and supplies the
    // message.
    QDir().mkpath(QFileInfo(resolved).absolutePath());
    const QString failure = writeText(resolved, content);
    return failure.isEmpty() ? QStringLiteral("Created ") + resolved + u'.' : failure;
}

// The arguments are taken by value because the coroutine goes on after its caller has returned, so
// its frame must own them.
QCoro::Task<QString> runCommand(QDir root, QString command) {
    QProcess process;
    process.setWorkingDirectory(root.absolutePath());
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    // -1 sets no time limit, and the event loop keeps running while the command does.
    co_await qCoro(process).waitForFinished(std::chrono::milliseconds(-1));
    if (process.error() == QProcess::FailedToStart)
        co_return QStringLiteral("Command could not be started: ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        co_return QStringLiteral("Command failed with exit code ") +
            QString::number(process.exitCode()) + QStringLiteral(".\n") +
            QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    co_return output.isEmpty() ? QStringLiteral("Command completed successfully.") : output;
}

// The callbacks return tasks even where the work is already done; this one completes without
// suspending.
template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

} // namespace

IdeAssistantCallbacks probeWorkspaceCallbacks(const QDir &root) {
    IdeAssistantCallbacks callbacks;
    callbacks.Read = [root](QString path) {
        const QString resolved = resolve(root, path);
        return ready(readText(resolved).value_or(QStringLiteral("File not found: ") + resolved));
    };
    callbacks.Search = [root](QString pattern, QString query) {
        return ready(search(root, pattern, query));
    };
    callbacks.Replace = [root](QString path, QString oldText, QString newText) {
        return ready(replace(root, path, oldText, newText));
    };
    callbacks.Run = [root](QString command) { return runCommand(root, command); };
    callbacks.Context = [] { return std::optional<QString>(); };
    callbacks.Open = [](QString) {
        return ready(QStringLiteral("assistant-probe has no editor to open files in."));
    };
    callbacks.Create = [root](QString path, QString content) {
        return ready(create(root, path, content));
    };
    callbacks.Help = [](QString) {
        return ready(QStringLiteral("assistant-probe has no help pages."));
    };
    callbacks.IdeAction = [](QString action, QString) {
        return ready(QStringLiteral("assistant-probe cannot run the IDE action ") + action + u'.');
    };
    return callbacks;
}

} // namespace Morvane
