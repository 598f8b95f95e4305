#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Morvane {

// The value of one of the assistant's environment variables, read now and trimmed; none when
// it is unset or blank.
std::optional<QString> assistantEnvironmentValue(const char *name);

// Whether a model id means "let the service choose".
bool isAutoAssistantModel(const QString &modelId);

// What the provider choice reads: the endpoint variables and the panel's state.
struct AssistantProviderSettings {
    std::optional<QString> Endpoint;
    std::optional<QString> Key;
    std::optional<QString> EnvironmentModel;
    bool HasCachedGitHubSession = false;
    QString SelectedModel;
    std::optional<QStringList> AvailableModels;
};

enum class AssistantProviderKind {
    None,
    OpenAiCompatible,
    Copilot,
};

struct AssistantProviderChoice {
    AssistantProviderKind Kind = AssistantProviderKind::None;
    // The model asked for; none lets Copilot choose.
    std::optional<QString> Model;

    bool operator==(const AssistantProviderChoice &) const = default;
};

// The model of the OpenAI-compatible endpoint: the variable's, else the selection unless it is
// "auto".
std::optional<QString> customAssistantModel(const std::optional<QString> &environmentModel,
                                            const QString &selectedModel);

// The selection, when it is one of the models Copilot listed; none lets Copilot choose.
std::optional<QString> selectedCopilotModel(const QString &selectedModel,
                                            const std::optional<QStringList> &availableModels);

// The OpenAI-compatible endpoint when endpoint, key and model are all known, else Copilot
// with a cached GitHub session, else none.
AssistantProviderChoice chooseAssistantProvider(const AssistantProviderSettings &settings);

} // namespace Morvane
