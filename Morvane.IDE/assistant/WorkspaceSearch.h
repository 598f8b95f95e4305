#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

namespace Morvane {

// The lines of the workspace's files that contain the query, ignoring case, each as
// "relative/path:line: trimmed text", at most 120. Files below a folder bin, obj or .git
// (case-sensitive, anywhere in the full path) are skipped, and so are files that cannot be read.
// The pattern "*" takes every file; any other pattern, with its leading '*' removed, takes the
// files whose full path ends with it, ignoring case. Linked folders are not entered and linked
// files outside the workspace not read. A folder that cannot be listed ends the search with an
// IoError.
QStringList searchWorkspace(const QString &workspaceRoot, const QString &includePattern,
                            const QString &query);

// The same search on a worker thread.
QCoro::Task<QStringList> searchWorkspaceAsync(QString workspaceRoot, QString includePattern,
                                              QString query);

} // namespace Morvane
