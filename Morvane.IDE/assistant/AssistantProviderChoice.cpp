/*
 * Chooses the assistant's provider and model from the settings. A custom endpoint comes first,
 * then a cached GitHub session, and without either the default choice is returned. In the model
 * helpers, none means that no particular model is named.
 */
#include "AssistantProviderChoice.h"

namespace Morvane {

// Unset, empty and blank variables all count as absent.
std::optional<QString> assistantEnvironmentValue(const char *name) {
    const QString value = qEnvironmentVariable(name).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

bool isAutoAssistantModel(const QString &modelId) {
    return modelId.compare(u"auto", Qt::CaseInsensitive) == 0;
}

std::optional<QString> customAssistantModel(const std::optional<QString> &environmentModel,
                                            const QString &selectedModel) {
    // The environment's model wins over the menu's: " m1 " there and "auto" selected give "m1".
    if (environmentModel && !environmentModel->trimmed().isEmpty())
        return environmentModel->trimmed();
    if (selectedModel.trimmed().isEmpty() || isAutoAssistantModel(selectedModel))
        return std::nullopt;
    return selectedModel;
}

std::optional<QString> selectedCopilotModel(const QString &selectedModel,
                                            const std::optional<QStringList> &availableModels) {
    // While the list of models is not known, no model is named, even if one is selected.
    if (isAutoAssistantModel(selectedModel) || !availableModels ||
        !availableModels->contains(selectedModel, Qt::CaseInsensitive))
        return std::nullopt;
    return selectedModel;
}

AssistantProviderChoice chooseAssistantProvider(const AssistantProviderSettings &settings) {
    const std::optional<QString> model =
        customAssistantModel(settings.EnvironmentModel, settings.SelectedModel);
    // All three are needed. With an endpoint and a key but "auto" selected and no environment
    // model, the choice falls through to the GitHub session.
    if (settings.Endpoint && settings.Key && model)
        return {AssistantProviderKind::OpenAiCompatible, model};
    if (settings.HasCachedGitHubSession)
        return {AssistantProviderKind::Copilot,
                selectedCopilotModel(settings.SelectedModel, settings.AvailableModels)};
    return {};
}

} // namespace Morvane
