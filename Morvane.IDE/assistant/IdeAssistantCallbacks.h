#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Morvane {

// How the assistant session reaches the IDE: the main window binds these to its own handlers.
// They get no cancellation: a running tool finishes, and a cancelled prompt ends at its next
// wait. Results are texts for the model.
struct IdeAssistantCallbacks {
    std::function<QCoro::Task<QString>(QString path)> Read;
    std::function<QCoro::Task<QStringList>(QString includePattern, QString query)> Search;
    std::function<QCoro::Task<QString>(QString path, QString oldText, QString newText)> Replace;
    std::function<QCoro::Task<QString>(QString command)> Run;
    // The active editor's file and text, or none; answers at once.
    std::function<std::optional<QString>()> Context;
    std::function<QCoro::Task<QString>(QString path)> Open;
    std::function<QCoro::Task<QString>(QString path, QString content)> Create;
    std::function<QCoro::Task<QString>(QString topic)> Help;
    std::function<QCoro::Task<QString>(QString action, QString argument)> IdeAction;
};

} // namespace Morvane
