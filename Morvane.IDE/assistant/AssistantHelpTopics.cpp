/*
 * Answers a help request with the list of topic names or with one page reduced to plain text. The
 * topic goes through pagePath, which yields a path just for an existing file inside the help
 * folder; any other topic ends in the not-found sentence.
 */
#include "AssistantHelpTopics.h"

#include "HtmlText.h"

#include "codegen/BuildFileSystem.h"
#include "help/HelpTopicNames.h"
#include "support/FullPath.h"

#include <QFileInfo>

namespace Morvane {

namespace {

QString topicList() {
    QString list = QStringLiteral("Available Morvane help topics:\n");
    for (qsizetype i = 0; i < qsizetype(HelpTopicNames.size()); ++i) {
        // The heading already ends with a line break, so the first name needs none, and the list
        // ends without one.
        if (i > 0)
            list += u'\n';
        list += u"- ";
        list += HelpTopicNames[i];
    }
    return list;
}

// The page file of a topic, when it exists below the folder.
std::optional<QString> pagePath(const HelpFolder &folder, QString relative) {
    // A null character would cut the path short at the operating system.
    if (relative.contains(QChar(u'\0')))
        return std::nullopt;
    // "intro" and "intro.html" lead to the same file; an ending in capitals is kept as typed.
    if (!relative.endsWith(u".html", Qt::CaseInsensitive))
        relative += QStringLiteral(".html");
    // The folder test is made on the resulting full path, not on the topic as typed, and it comes
    // before the disk is asked about the file.
    const QString path = fullPath(folder.rootPath() + u'/' + relative);
    if (!folder.contains(path) || !QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

} // namespace

QString readHelpTopic(const HelpFolder &folder, const QString &topic) {
    if (topic.trimmed().isEmpty() || topic.compare(u"list", Qt::CaseInsensitive) == 0)
        return topicList();
    if (const std::optional<QString> path = pagePath(folder, topic))
        return StripHtml(readTextDetectingBom(*path));
    return QStringLiteral("Help topic '") + topic +
           QStringLiteral("' not found. Call read_help without a topic argument to list available "
                          "topics.");
}

} // namespace Morvane
