#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace Morvane {

// The vendor a model id belongs to, from the part before its first '-' or '/': "OpenAI",
// "Anthropic" and the others the menu knows, else that part with a capital first letter.
QString GetAssistantModelGroupName(const QString &modelId);

struct AssistantModelGroup {
    QString Name;
    QStringList ModelIds;

    bool operator==(const AssistantModelGroup &) const = default;
};

// The model menu's groups: "auto" and later repeats (ignoring case) left out, groups and the
// ids inside them ordered ignoring case.
std::vector<AssistantModelGroup> groupAssistantModels(const QStringList &modelIds);

} // namespace Morvane
