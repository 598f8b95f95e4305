#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "EventHook.h"

#include "app/App.h"
#include "app/CrashLog.h"

#include "assistant/AssistantModelGroups.h"
#include "assistant/AssistantProviderChoice.h"
#include "assistant/AssistantStreamBuffer.h"
#include "assistant/AssistantSystemPrompt.h"
#include "assistant/CopilotAssistantProvider.h"
#include "assistant/DeviceFlowInstructions.h"
#include "assistant/GitHubSettings.h"
#include "assistant/GitHubSignInService.h"
#include "assistant/IdeAssistantSession.h"
#include "assistant/OpenAiCompatibleAssistantProvider.h"
#include "assistant/TimedCancellationSource.h"
#include "assistant/transcript/AssistantMessageItem.h"
#include "assistant/transcript/AssistantTranscript.h"
#include "assistant/transcript/TranscriptTextBlock.h"

#include "assistant/AssistantUnauthorizedException.h"
#include "assistant/OperationCanceledError.h"
#include "support/Errors.h"

#include <QKeyEvent>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <chrono>

namespace Morvane {

namespace {

using namespace std::chrono_literals;

const QString assistantSpeaker = QStringLiteral("Assistant");
const QString sessionExpiredStatus =
    QStringLiteral("Assistant session expired. Please sign in again.");
constexpr auto agentRequestLimit = 300s;
constexpr auto chatRequestLimit = 60s;
constexpr auto signInLimit = 600s;

std::optional<QString> configuredAssistantKey() {
    return assistantEnvironmentValue("ASSISTANT_API_KEY");
}

std::optional<QString> configuredAssistantModelVariable() {
    return assistantEnvironmentValue("ASSISTANT_API_MODEL");
}

// The old session's provider may hold an agent process; it ends in the background.
QCoro::Task<> disposeInBackground(std::shared_ptr<IdeAssistantSession> session) {
    try {
        co_await session->DisposeAsync();
    } catch (...) {
    }
}

// Any thread. Only the buffer is touched here, and it posts nothing once the window is gone.
void queueStreamUpdate(AssistantStreamBuffer &stream, MainWindow *window,
                       const AssistantStreamUpdate &update) {
    if (update.Kind == AssistantStreamUpdateKind::FileChanged) {
        if (!update.FilePath || update.FilePath->trimmed().isEmpty())
            return;
        stream.post([window, update] {
            QMetaObject::invokeMethod(
                window,
                [window, update] {
                    window->RunUiGuardedAsync(
                        [window, update] { return window->ApplyAssistantFileChangeAsync(update); });
                },
                Qt::QueuedConnection);
        });
        return;
    }
    stream.queue(update, [window] {
        QMetaObject::invokeMethod(
            window, [window] { window->FlushAssistantStreamUpdates(); }, Qt::QueuedConnection);
    });
}

bool isEnterKey(const QKeyEvent &event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

void MainWindow::InitializeAssistant() {
    m_assistantTranscript =
        new AssistantTranscript(m_ui->AssistantTranscriptScrollViewer,
                                m_ui->AssistantTranscriptPanel, m_ui->AssistantClearButton, this);
    m_assistantStream = std::make_shared<AssistantStreamBuffer>();

    if (const App *app = App::current()) {
        const UserPreferences &preferences = app->Preferences();
        AgentModeEnabled = preferences.AssistantAgentMode;
        EditsAllowed = preferences.AssistantAllowEdits;
        CommandsAllowed = preferences.AssistantAllowCommands;
        const QString token = preferences.AssistantCachedToken.value_or(QString());
        const QString login = preferences.AssistantCachedLogin.value_or(QString());
        if (!token.trimmed().isEmpty() && !login.trimmed().isEmpty())
            CachedGitHubSession = GitHubAuthSession{token, login};
    }

    GitHubSignInService::BrowserOpener openBrowser = m_dialogSources.OpenBrowser;
    if (!openBrowser)
        openBrowser = &GitHubSignInService::OpenBrowser;
    GitHubSignIn = std::make_shared<GitHubSignInService>(
        GitHubHosts::fromEnvironment(), systemUtcNow, cancellableDelay, std::move(openBrowser));

    ConfigureAssistantModelChoices();
    RecreateAssistantSession();
    UpdateAssistantAuthUiState();

    // Enter is seen before the prompt box would take it as a line break.
    m_ui->AssistantPromptTextBox->installEventFilter(new EventHook(
        [this](QObject *, QEvent *event) {
            return event->type() == QEvent::KeyPress &&
                   AssistantPromptTextBox_KeyDown(static_cast<QKeyEvent *>(event));
        },
        this));
    m_ui->AssistantModelMenuButton->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->AssistantModelMenuButton, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) {
                if (m_assistantModelMenu)
                    m_assistantModelMenu->popup(
                        m_ui->AssistantModelMenuButton->mapToGlobal(position));
            });
}

std::optional<QString> MainWindow::GetConfiguredAssistantEndpoint() const {
    return assistantEnvironmentValue("ASSISTANT_API_ENDPOINT");
}

std::optional<QString> MainWindow::GetConfiguredCustomAssistantModel() const {
    return customAssistantModel(configuredAssistantModelVariable(), SelectedAssistantModel);
}

std::optional<QString> MainWindow::GetSelectedCopilotModel() const {
    return selectedCopilotModel(SelectedAssistantModel, AvailableAssistantModels);
}

std::shared_ptr<IAssistantProvider> MainWindow::CreateAssistantProviderFromEnvironment() {
    const std::optional<QString> endpoint = GetConfiguredAssistantEndpoint();
    const std::optional<QString> key = configuredAssistantKey();
    const AssistantProviderChoice choice = chooseAssistantProvider(
        {endpoint, key, configuredAssistantModelVariable(), CachedGitHubSession.has_value(),
         SelectedAssistantModel, AvailableAssistantModels});
    m_assistantProviderKind = choice.Kind;
    m_assistantSessionFolder.clear();
    switch (choice.Kind) {
    case AssistantProviderKind::OpenAiCompatible:
        return std::make_shared<OpenAiCompatibleAssistantProvider>(*endpoint, *choice.Model, *key,
                                                                   assistantSystemPrompt());
    case AssistantProviderKind::Copilot:
        m_assistantSessionFolder = assistantAgentFolder();
        return std::make_shared<CopilotAssistantProvider>(CachedGitHubSession->AccessToken,
                                                          choice.Model, m_assistantSessionFolder,
                                                          assistantSystemPrompt());
    case AssistantProviderKind::None:
        break;
    }
    return nullptr;
}

QString MainWindow::assistantAgentFolder() {
    try {
        return GetAssistantWorkspaceRoot();
    } catch (const InvalidOperationError &) {
        if (!m_assistantScratchFolder)
            m_assistantScratchFolder = std::make_shared<QTemporaryDir>();
        return m_assistantScratchFolder->path();
    }
}

IdeAssistantCallbacks MainWindow::assistantSessionCallbacks() {
    // A command the agent runs ends with the prompt that asked for it.
    return AssistantToolCallbacks([this] {
        return AssistantRequestCancellation ? AssistantRequestCancellation->token()
                                            : CancellationToken();
    });
}

void MainWindow::RecreateAssistantSession() {
    if (AssistantSession)
        disposeInBackground(std::exchange(AssistantSession, nullptr));
    std::shared_ptr<IAssistantProvider> provider = CreateAssistantProviderFromEnvironment();
    AssistantSession =
        std::make_shared<IdeAssistantSession>(std::move(provider), assistantSessionCallbacks());
}

void MainWindow::UpdateAssistantAuthUiState() {
    const bool hasSession = CachedGitHubSession.has_value();
    // A configured endpoint answers without GitHub, so its chat view needs no sign-in.
    const bool hasEndpoint = GetConfiguredAssistantEndpoint() && configuredAssistantKey();
    m_ui->AssistantSignInButton->setVisible(!IsAssistantSigningIn && !hasSession);
    m_ui->AssistantSignInButton->setEnabled(!IsAssistantSigningIn && !hasSession);
    m_ui->AssistantSignOutButton->setEnabled(!IsAssistantSigningIn && hasSession);
    m_ui->AssistantUnauthorizedPanel->setVisible(!hasSession && !hasEndpoint);
    m_ui->AssistantAuthorizedPanel->setVisible(hasSession || hasEndpoint);
    if (!IsAssistantSigningIn) {
        m_ui->AssistantAuthorizationInfoLabel->clear();
        m_ui->AssistantAuthCodeLabel->clear();
    }
}

void MainWindow::AssistantSignInButton_Click() {
    RunUiGuardedAsync([this] { return SignInToGitHubAsync(); });
}

QCoro::Task<> MainWindow::SignInToGitHubAsync() {
    if (IsAssistantSigningIn)
        co_return;
    IsAssistantSigningIn = true;
    UpdateAssistantAuthUiState();
    SetStatus(QStringLiteral("Signing in to GitHub..."));
    m_ui->AssistantAuthorizationInfoLabel->setText(
        QStringLiteral("GitHub sign-in started. Complete authorization in your browser, then "
                       "return to the IDE."));
    m_ui->AssistantAuthCodeLabel->clear();

    const QPointer<MainWindow> window(this);
    const std::shared_ptr<GitHubSignInService> signIn = GitHubSignIn;
    const QString clientId = gitHubOAuthClientId();
    const TimedCancellationSource cancellation(signInLimit);
    const CancellationToken token = cancellation.token();
    GitHubSignInService::StatusCallback onStatus = [window](const QString &status) {
        if (window)
            window->ShowDeviceFlowStatus(status);
    };
    std::optional<GitHubAuthSession> session;
    bool canceled = false;
    std::exception_ptr failure;
    try {
        session = co_await signIn->SignInAsync(clientId, token, std::move(onStatus));
    } catch (const OperationCanceledError &) {
        canceled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!window)
        co_return;

    const auto endSigningIn = qScopeGuard([this] {
        IsAssistantSigningIn = false;
        UpdateAssistantAuthUiState();
    });
    if (session) {
        CachedGitHubSession = std::move(session);
        RecreateAssistantSession();
        UpdateAssistantAuthUiState();
        SaveAssistantPreferences();
        FetchAndRefreshModelsAsync();
        SetStatus(QStringLiteral("Assistant signed in."));
    } else if (canceled) {
        m_assistantTranscript->AppendAssistantMessage(
            assistantSpeaker, QStringLiteral("GitHub sign-in canceled or timed out."));
        SetStatus(QStringLiteral("Assistant sign-in canceled."));
    } else {
        m_assistantTranscript->AppendAssistantMessage(
            assistantSpeaker,
            QStringLiteral("GitHub sign-in failed: ") + exceptionMessage(failure) +
                QStringLiteral("\n\nVerify this is an OAuth App client ID and that Device "
                               "Flow is enabled in the OAuth App settings."));
        SetStatus(QStringLiteral("Assistant sign-in failed."));
    }
}

void MainWindow::ShowDeviceFlowStatus(const QString &status) {
    const DeviceFlowInstructions instructions = splitDeviceFlowStatus(status);
    m_ui->AssistantAuthorizationInfoLabel->setText(instructions.Info);
    m_ui->AssistantAuthCodeLabel->setText(instructions.Code);
    SetStatus(QStringLiteral("Waiting for GitHub device authorization..."));
}

void MainWindow::AssistantSignOutButton_Click() {
    forgetGitHubSession(QStringLiteral("Signed out of assistant."));
}

void MainWindow::HandleAssistantDisconnected() {
    // Only the refusing provider's credential is at fault: an endpoint's refused key leaves
    // the GitHub sign-in alone.
    if (m_assistantProviderKind == AssistantProviderKind::Copilot) {
        forgetGitHubSession(sessionExpiredStatus);
        return;
    }
    SetStatus(sessionExpiredStatus);
}

void MainWindow::forgetGitHubSession(const QString &status) {
    CachedGitHubSession.reset();
    RecreateAssistantSession();
    UpdateAssistantAuthUiState();
    SaveAssistantPreferences();
    SetStatus(status);
}

void MainWindow::SaveAssistantPreferences() {
    App *app = App::current();
    if (!app)
        return;
    UserPreferences preferences = app->Preferences();
    preferences.AssistantAgentMode = AgentModeEnabled;
    preferences.AssistantAllowEdits = EditsAllowed;
    preferences.AssistantAllowCommands = CommandsAllowed;
    preferences.AssistantCachedToken =
        CachedGitHubSession ? std::optional(CachedGitHubSession->AccessToken) : std::nullopt;
    preferences.AssistantCachedLogin =
        CachedGitHubSession ? std::optional(CachedGitHubSession->Login) : std::nullopt;
    app->UpdatePreferences(preferences);
}

void MainWindow::ConfigureAssistantModelChoices() {
    const std::optional<QString> environmentModel = configuredAssistantModelVariable();
    SelectedAssistantModel = GetConfiguredAssistantEndpoint() && environmentModel
                                 ? *environmentModel
                                 : QStringLiteral("auto");
    m_assistantModelMenu = BuildAssistantModelContextMenu();
    // Without a model variable, the endpoint's own list fills the menu, so it can be chosen
    // without a GitHub sign-in.
    const bool endpointNeedsModel =
        GetConfiguredAssistantEndpoint() && configuredAssistantKey() && !environmentModel;
    if (CachedGitHubSession || endpointNeedsModel)
        FetchAndRefreshModelsAsync();
}

void MainWindow::AssistantModelMenuButton_Click() {
    if (!m_assistantModelMenu)
        return;
    QPushButton *button = m_ui->AssistantModelMenuButton;
    m_assistantModelMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

QMenu *MainWindow::BuildAssistantModelContextMenu() {
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("AssistantModelContextMenu"));
    // Check marks follow the switches and the selection each time the menu opens.
    std::vector<std::function<void()>> checkRefreshes;
    const auto addCheckItem = [&](QMenu &parent, const QString &header,
                                  std::function<bool()> isChecked) {
        QAction *item = parent.addAction(header);
        item->setCheckable(true);
        item->setChecked(isChecked());
        checkRefreshes.push_back(
            [item = QPointer(item), isChecked] { item->setChecked(isChecked()); });
        return item;
    };
    const auto addSwitch = [&](const QString &header, bool MainWindow::*flag) {
        QAction *item = addCheckItem(*menu, header, [this, flag] { return this->*flag; });
        connect(item, &QAction::triggered, this, [this, flag](bool checked) {
            this->*flag = checked;
            SaveAssistantPreferences();
        });
    };
    addSwitch(QStringLiteral("Agent"), &MainWindow::AgentModeEnabled);
    addSwitch(QStringLiteral("Edits"), &MainWindow::EditsAllowed);
    addSwitch(QStringLiteral("Cmd"), &MainWindow::CommandsAllowed);
    menu->addSeparator();

    QMenu *models = menu->addMenu(QStringLiteral("Model"));
    const auto addModel = [&](QMenu &parent, const QString &header, const QString &modelId) {
        QAction *item = addCheckItem(parent, header, [this, modelId] {
            return SelectedAssistantModel.compare(modelId, Qt::CaseInsensitive) == 0;
        });
        connect(item, &QAction::triggered, this,
                [this, modelId] { SelectAssistantModel(modelId); });
    };
    addModel(*models, QStringLiteral("Auto"), QStringLiteral("auto"));
    const std::vector<AssistantModelGroup> groups =
        groupAssistantModels(AvailableAssistantModels.value_or(QStringList()));
    if (!groups.empty())
        models->addSeparator();
    for (const AssistantModelGroup &group : groups) {
        QMenu *groupMenu = models->addMenu(group.Name);
        for (const QString &modelId : group.ModelIds)
            addModel(*groupMenu, modelId, modelId);
    }
    connect(menu, &QMenu::aboutToShow, menu, [checkRefreshes = std::move(checkRefreshes)] {
        for (const auto &refresh : checkRefreshes)
            refresh();
    });
    return menu;
}

void MainWindow::SelectAssistantModel(const QString &modelId) {
    SelectedAssistantModel = modelId;
    RecreateAssistantSession();
    SetStatus(QStringLiteral("Assistant model set to ") + modelId + u'.');
}

QCoro::Task<> MainWindow::FetchAndRefreshModelsAsync() {
    const QPointer<MainWindow> window(this);
    const std::optional<QString> endpoint = GetConfiguredAssistantEndpoint();
    const std::optional<QString> key = configuredAssistantKey();
    const CancellationToken noCancellation;
    QStringList models;
    try {
        if (endpoint && key) {
            QNetworkAccessManager client;
            const QString address = *endpoint;
            const QString apiKey = *key;
            models = co_await OpenAiCompatibleAssistantProvider::FetchAvailableModelsAsync(
                client, address, apiKey, noCancellation);
        } else if (CachedGitHubSession) {
            const QString token = CachedGitHubSession->AccessToken;
            const QString folder = assistantAgentFolder();
            models = co_await CopilotAssistantProvider::FetchAvailableModelsAsync(token, folder,
                                                                                  noCancellation);
        }
    } catch (...) {
        // The menu keeps what it offers; a failed fetch is not worth a word.
        models.clear();
    }
    if (!window || models.isEmpty())
        co_return;
    AvailableAssistantModels = models;
    if (m_assistantModelMenu)
        m_assistantModelMenu->deleteLater();
    m_assistantModelMenu = BuildAssistantModelContextMenu();
    RecreateAssistantSession();
}

void MainWindow::AssistantSendButton_Click() {
    RunUiGuardedAsync([this] { return SendAssistantPromptAsync(); });
}

bool MainWindow::AssistantPromptTextBox_KeyDown(QKeyEvent *event) {
    if (!isEnterKey(*event) || event->modifiers().testFlag(Qt::ShiftModifier))
        return false;
    event->accept();
    AssistantSendButton_Click();
    return true;
}

QCoro::Task<> MainWindow::SendAssistantPromptAsync() {
    const QString text = m_ui->AssistantPromptTextBox->toPlainText();
    if (text.trimmed().isEmpty())
        co_return;
    m_assistantTranscript->AppendAssistantMessage(QStringLiteral("You"), text.trimmed());
    m_ui->AssistantPromptTextBox->clear();
    if (!SelectedAssistantModel.trimmed().isEmpty())
        m_assistantTranscript->AppendAssistantMessage(
            assistantSpeaker, isAutoAssistantModel(SelectedAssistantModel)
                                  ? QStringLiteral("Model: Auto")
                                  : QString(QStringLiteral("Model: ") + SelectedAssistantModel));

    const bool agent = AgentModeEnabled;
    m_ui->AssistantSendButton->setEnabled(false);
    m_ui->AssistantSendButton->setVisible(false);
    m_ui->AssistantPromptTextBox->setEnabled(false);
    m_ui->AssistantStopButton->setVisible(true);

    AssistantRequestCancellation =
        std::make_shared<TimedCancellationSource>(agent ? agentRequestLimit : chatRequestLimit);
    const CancellationToken cancellation = AssistantRequestCancellation->token();
    BeginAssistantStreamingMessage();

    // An agent started before any document named a workspace works in an empty folder; now
    // that there is one, it gets a session of its own there.
    if (m_assistantProviderKind == AssistantProviderKind::Copilot && m_assistantScratchFolder &&
        m_assistantSessionFolder == m_assistantScratchFolder->path() &&
        assistantAgentFolder() != m_assistantSessionFolder)
        RecreateAssistantSession();

    const QPointer<MainWindow> window(this);
    const std::shared_ptr<IdeAssistantSession> session = AssistantSession;
    IdeAssistantSession::StepCallback onStep;
    if (agent) {
        onStep = [window](const QString &step) {
            if (!window)
                return;
            window->SetStatus(QStringLiteral("Agent: ") + step);
            window->ShowAssistantActionMessage(step);
        };
    }
    AssistantStreamUpdateCallback onUpdate = [stream = m_assistantStream,
                                              this](const AssistantStreamUpdate &update) {
        queueStreamUpdate(*stream, this, update);
    };
    const bool allowEdits = EditsAllowed;
    const bool allowCommands = CommandsAllowed;

    std::optional<QString> answer;
    std::optional<QString> failureText;
    bool disconnected = false;
    try {
        answer = co_await session->ProcessPromptAsync(text, allowEdits, allowCommands, agent,
                                                      std::move(onStep), std::move(onUpdate),
                                                      cancellation);
    } catch (const AssistantUnauthorizedException &) {
        disconnected = true;
    } catch (const OperationCanceledError &) {
        failureText = QStringLiteral("Request timed out.");
    } catch (...) {
        failureText = QStringLiteral("Error: ") + exceptionMessage(std::current_exception());
    }
    if (!window)
        co_return;

    if (answer) {
        EndAssistantStreamingMessage();
        m_assistantTranscript->AppendAssistantMessage(assistantSpeaker, *answer);
    } else if (disconnected) {
        HandleAssistantDisconnected();
    } else {
        m_assistantTranscript->AppendAssistantMessage(assistantSpeaker, *failureText);
    }

    EndAssistantStreamingMessage();
    m_ui->AssistantSendButton->setEnabled(true);
    m_ui->AssistantSendButton->setVisible(true);
    m_ui->AssistantPromptTextBox->setEnabled(true);
    m_ui->AssistantPromptTextBox->setFocus();
    m_ui->AssistantStopButton->setVisible(false);
    UpdateAssistantChangeButtons();
    if (!disconnected)
        SetStatus(AgentChanges.isEmpty()
                      ? QStringLiteral("Ready.")
                      : QStringLiteral("Assistant changes pending. Accept or undo them."));
}

void MainWindow::AssistantStopButton_Click() {
    if (AssistantRequestCancellation)
        AssistantRequestCancellation->cancel();
}

void MainWindow::AssistantClearButton_Click() {
    if (AssistantSession)
        AssistantSession->clearConversation();
    m_assistantTranscript->removeAllItems();
    StreamingMessageItem = nullptr;
    StreamingTextBlock = nullptr;
    SetStatus(AgentChanges.isEmpty()
                  ? QStringLiteral("Assistant conversation cleared.")
                  : QStringLiteral("Assistant conversation cleared; file changes are still "
                                   "pending."));
}

void MainWindow::BeginAssistantStreamingMessage() {
    ClearAssistantActionMessage();
    TranscriptTextBlock *textBlock = nullptr;
    QWidget *item =
        CreateAssistantMessageItem(assistantSpeaker, QStringLiteral("Thinking…"), &textBlock);
    StreamingMessageItem = item;
    StreamingTextBlock = textBlock;
    m_assistantTranscript->addItem(item);
    HasStreamedContent = false;
    m_assistantStream->begin();
    m_assistantTranscript->postScrollToEnd();
}

void MainWindow::QueueAssistantStreamUpdate(const AssistantStreamUpdate &update) {
    queueStreamUpdate(*m_assistantStream, this, update);
}

void MainWindow::FlushAssistantStreamUpdates() {
    const std::optional<AssistantStreamBuffer::Pending> pending = m_assistantStream->take();
    if (!pending || !StreamingMessageItem || !StreamingTextBlock)
        return;
    if (!pending->Text.isEmpty()) {
        // The first text replaces the status; later text is added to what is shown.
        if (HasStreamedContent)
            StreamingTextBlock->appendText(pending->Text);
        else
            StreamingTextBlock->setText(pending->Text);
        HasStreamedContent = true;
    } else if (pending->Status && !pending->Status->trimmed().isEmpty() && !HasStreamedContent) {
        StreamingTextBlock->setText(*pending->Status);
    }
    m_assistantTranscript->postScrollToEnd();
}

void MainWindow::EndAssistantStreamingMessage() {
    FlushAssistantStreamUpdates();
    m_assistantStream->end();
    ClearAssistantActionMessage();
}

void MainWindow::ShowAssistantActionMessage(const QString &text) {
    QueueAssistantStreamUpdate(
        {AssistantStreamUpdateKind::Status, QStringLiteral("Working: ") + text, {}, {}});
}

void MainWindow::ClearAssistantActionMessage() {
    if (StreamingMessageItem)
        m_assistantTranscript->removeItem(StreamingMessageItem);
    StreamingMessageItem = nullptr;
    StreamingTextBlock = nullptr;
}

} // namespace Morvane
