/*
 * Builds the sentences that report what became of the agent's file, editor and syntax-check
 * actions, as tool answers or as status lines. The functions join fixed English text with their
 * arguments as given, without trimming, quoting or checking them, so the caller decides what name
 * or path is shown. They keep no state and touch no files.
 */
#include "AgentTexts.h"

#include <QStringList>

namespace Morvane {

// readWorkspaceFile returns this in the same string that otherwise holds the file's text, so the
// wording is all that tells the two apart.
QString fileNotFoundResult(const QString &path) {
    return QStringLiteral("File not found: ") + path;
}

// Given both before recording and again just before writing, so the two checks answer alike.
QString unsavedTabRefusal(const QString &documentName) {
    return QStringLiteral("Could not change ") + documentName +
           QStringLiteral(" because its editor tab has unsaved changes.");
}

QString openedInEditorResult(const QString &documentName) {
    return QStringLiteral("Opened ") + documentName + QStringLiteral(" in the editor.");
}

QString openFailedResult(const QString &path) {
    return QStringLiteral("Failed to open file: ") + path;
}

QString createdAndOpenedResult(const QString &documentName) {
    return QStringLiteral("Created and opened ") + documentName + QStringLiteral(" in the editor.");
}

QString createdButNotOpenedResult(const QString &path) {
    return QStringLiteral("Created ") + path +
           QStringLiteral(" but could not open it in the editor.");
}

// "occurrence(s)" serves one and many alike, so no plural has to be chosen. A count of 0 does not
// come here from replaceInFile, which answers with noReplacementsResult instead.
QString replacedResult(qsizetype count, const QString &path) {
    return QStringLiteral("Replaced ") + QString::number(count) +
           QStringLiteral(" occurrence(s) in ") + path + u'.';
}

QString mainFileSetResult(const QString &documentName) {
    return QStringLiteral("Main file set to ") + documentName + u'.';
}

QString couldNotOpenFileResult(const QString &path) {
    return QStringLiteral("Could not open file: ") + path;
}

QString unknownIdeActionResult(const QString &action) {
    return QStringLiteral("Unknown IDE action: ") + action;
}

QString formatSyntaxCheckResult(const std::vector<EditorDiagnostic> &diagnostics) {
    // Joining an empty list would give an empty answer, so a clean check gets a sentence of its
    // own.
    if (diagnostics.empty())
        return QStringLiteral("Syntax check passed \u2014 no diagnostics reported.");
    QStringList lines;
    for (const EditorDiagnostic &diagnostic : diagnostics)
        lines.append(QStringLiteral("Line ") + QString::number(diagnostic.LineNumber) +
                     QStringLiteral(": ") + diagnostic.Message);
    return lines.join(u'\n');
}

QString cannotAcceptStatus(const QString &documentName) {
    return QStringLiteral("Cannot accept while ") + documentName +
           QStringLiteral(" has unsaved edits.");
}

QString cannotUndoStatus(const QString &documentName) {
    return QStringLiteral("Cannot undo while ") + documentName +
           QStringLiteral(" has unsaved edits.");
}

QString acceptedStatus(qsizetype count) {
    return QStringLiteral("Accepted ") + QString::number(count) +
           QStringLiteral(" agent change(s).");
}

QString undidStatus(qsizetype count) {
    return QStringLiteral("Undid ") + QString::number(count) + QStringLiteral(" agent change(s).");
}

// Takes the file's name, not a document's: recordAssistantFileChange reports a removal before it
// looks for an open tab.
QString assistantRemovedStatus(const QString &fileName) {
    return QStringLiteral("Assistant removed ") + fileName +
           QStringLiteral(". Accept or undo the change.");
}

// By this time the change has been recorded and is on disk; just the tab still shows other text.
QString assistantChangeKeptOutStatus(const QString &documentName) {
    return QStringLiteral("Assistant changed ") + documentName +
           QStringLiteral(" on disk; its tab has unsaved edits and was not overwritten.");
}

// recordAssistantFileChange leaves Status empty for a Changed file, so the caller makes this line
// once it knows the document's name.
QString assistantChangedStatus(const QString &documentName) {
    return QStringLiteral("Assistant changed ") + documentName +
           QStringLiteral(". Accept or undo the change.");
}

} // namespace Morvane
