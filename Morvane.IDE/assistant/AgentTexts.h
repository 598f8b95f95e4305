/*
 * Declares the wording of the agent's answers and status lines in one place, so the code that
 * decides an outcome need not spell it out. Sentences without a variable part are constants, and
 * those that carry a name, path, action or count are functions returning a new QString.
 */
#pragma once

#include "editor/EditorDiagnostic.h"

#include <QString>

#include <vector>

namespace Morvane {

// The texts the agent's tools answer the model with, and the status lines of its change list.

inline constexpr QStringView noReplacementsResult = u"No replacements were made.";
// These views refer to string literals, which live as long as the program, so they can be passed
// around freely. A caller that must return a QString copies one with toString, as
// recordBeforeReplace does.
inline constexpr QStringView noDocumentToCheckResult = u"No document is open to check.";
inline constexpr QStringView runIssuedResult = u"Run command issued.";
inline constexpr QStringView debugIssuedResult = u"Debug command issued.";
inline constexpr QStringView stopIssuedResult = u"Stop command issued.";
inline constexpr QStringView mainFilePathRequiredResult =
    u"A file path is required for set_main_file.";
inline constexpr QStringView onlySourceFilesAsMainResult =
    u"Only Morvane source files can be marked as main.";

// A path parameter is printed in full as given, while documentName stands for the name of an open
// document, such as OpenDocumentState::Name.
QString fileNotFoundResult(const QString &path);
QString unsavedTabRefusal(const QString &documentName);
QString openedInEditorResult(const QString &documentName);
QString openFailedResult(const QString &path);
QString createdAndOpenedResult(const QString &documentName);
QString createdButNotOpenedResult(const QString &path);
QString replacedResult(qsizetype count, const QString &path);
QString mainFileSetResult(const QString &documentName);
QString couldNotOpenFileResult(const QString &path);
QString unknownIdeActionResult(const QString &action);

// check_syntax: one "Line N: message" line per diagnostic, in order, or the passed text.
QString formatSyntaxCheckResult(const std::vector<EditorDiagnostic> &diagnostics);

QString cannotAcceptStatus(const QString &documentName);
QString cannotUndoStatus(const QString &documentName);
QString acceptedStatus(qsizetype count);
QString undidStatus(qsizetype count);
// Needs just a file name, since a removed file may have no open document to take a name from.
QString assistantRemovedStatus(const QString &fileName);
QString assistantChangeKeptOutStatus(const QString &documentName);
QString assistantChangedStatus(const QString &documentName);

} // namespace Morvane
