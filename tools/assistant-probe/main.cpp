// Drives the assistant session from the command line against the OpenAI-compatible service named
// by ASSISTANT_API_ENDPOINT, ASSISTANT_API_KEY and ASSISTANT_API_MODEL, with the current folder
// as the workspace: each agent step is printed as it runs, then the answer.

#include "ProbeWorkspace.h"

#include "assistant/AssistantSystemPrompt.h"
#include "assistant/IdeAssistantSession.h"
#include "assistant/OpenAiCompatibleAssistantProvider.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTextStream>
#include <QTimer>

#include <optional>

namespace {

using namespace Morvane;

// parseOptions() fills these fields by position, so their order must match the order of the values
// there.
struct ProbeOptions {
    bool agent = false;
    bool edits = false;
    bool commands = false;
    bool models = false;
    QString prompt;
};

struct ServiceSettings {
    QString endpoint;
    QString apiKey;
    QString model;
};

// A variable that is not set reads as an empty string, and trimming makes one that holds nothing
// but blanks count the same.
ServiceSettings serviceFromEnvironment() {
    return ServiceSettings{qEnvironmentVariable("ASSISTANT_API_ENDPOINT").trimmed(),
                           qEnvironmentVariable("ASSISTANT_API_KEY").trimmed(),
                           qEnvironmentVariable("ASSISTANT_API_MODEL").trimmed()};
}

// All three settings are needed for a provider. With one of them empty the result is null, and
// answerPrompt() hands that null to the session.
std::shared_ptr<IAssistantProvider> providerFor(const ServiceSettings &service) {
    if (service.endpoint.isEmpty() || service.apiKey.isEmpty() || service.model.isEmpty())
        return nullptr;
    return std::make_shared<OpenAiCompatibleAssistantProvider>(
        service.endpoint, service.model, service.apiKey, assistantSystemPrompt());
}

// The stream is a function-local static, so all callers share one buffer. Text that was not
// flushed is written when the stream is destroyed at the end of the program.
QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err() {
    static QTextStream stream(stderr);
    return stream;
}

// Asks for the endpoint and the key alone, because the list is what a user needs before choosing a
// model. The reference to the settings stays valid across the wait, since runProbe() holds them in
// its own frame while it awaits this task.
QCoro::Task<int> listModels(const ServiceSettings &service) {
    if (service.endpoint.isEmpty() || service.apiKey.isEmpty()) {
        err() << "Set ASSISTANT_API_ENDPOINT and ASSISTANT_API_KEY to list the models.\n";
        co_return 1;
    }
    // Lives in the coroutine frame, so it outlasts the request that is awaited below.
    QNetworkAccessManager client;
    const QStringList models =
        co_await OpenAiCompatibleAssistantProvider::FetchAvailableModelsAsync(
            client, service.endpoint, service.apiKey, CancellationToken());
    if (models.isEmpty()) {
        err() << "The service listed no models.\n";
        co_return 1;
    }
    for (const QString &model : models)
        out() << model << '\n';
    co_return 0;
}

QCoro::Task<int> answerPrompt(const ProbeOptions &options, const ServiceSettings &service) {
    IdeAssistantSession session(providerFor(service), probeWorkspaceCallbacks(QDir::current()));
    // Qt::endl flushes, so a step shows up when it happens and not together with the answer.
    const auto printStep = [](const QString &step) { out() << step << Qt::endl; };
    // The three switches go to the session as they were given, and a step callback is passed in
    // agent mode alone.
    const QString answer = co_await session.ProcessPromptAsync(
        options.prompt, options.edits, options.commands, options.agent,
        options.agent ? IdeAssistantSession::StepCallback(printStep) : nullptr, nullptr,
        CancellationToken());
    out() << answer << Qt::endl;
    // Awaited before the return, because the session is a local and is destroyed when the
    // coroutine ends.
    co_await session.DisposeAsync();
    co_return 0;
}

// Turns an exception into exit code 1. The tasks are awaited inside the try block, since an
// exception stored in a task surfaces at co_await. The options are a copy in this frame, which
// keeps the reference given to answerPrompt() valid.
QCoro::Task<int> runProbe(ProbeOptions options) {
    try {
        const ServiceSettings service = serviceFromEnvironment();
        if (options.models)
            co_return co_await listModels(service);
        co_return co_await answerPrompt(options, service);
    } catch (const std::exception &error) {
        err() << "Error: " << QString::fromUtf8(error.what()) << Qt::endl;
        co_return 1;
    }
}

// Joins the coroutine to the event loop: exit() makes exec() in main() return the probe's result.
QCoro::Task<void> runAndExit(ProbeOptions options) {
    QCoreApplication::exit(co_await runProbe(std::move(options)));
}

std::optional<ProbeOptions> parseOptions(const QCoreApplication &application) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Asks the assistant from the command line, with the current folder as the workspace."));
    parser.addHelpOption();
    const QCommandLineOption agent(QStringLiteral("agent"),
                                   QStringLiteral("Let the model call the workspace tools."));
    const QCommandLineOption edits(QStringLiteral("edits"),
                                   QStringLiteral("Allow the tools that change files."));
    const QCommandLineOption commands(QStringLiteral("cmd"),
                                      QStringLiteral("Allow the tool that runs shell commands."));
    const QCommandLineOption models(QStringLiteral("models"),
                                    QStringLiteral("List the service's models and stop."));
    parser.addOptions({agent, edits, commands, models});
    parser.addPositionalArgument(QStringLiteral("prompt"), QStringLiteral("What to ask."));
    // Ends the program by itself for --help and for unknown options, so the code below sees valid
    // options alone.
    parser.process(application);
    // Words left without quotes are joined again: the arguments fix the bug become the prompt "fix
    // the bug".
    ProbeOptions options{parser.isSet(agent), parser.isSet(edits), parser.isSet(commands),
                         parser.isSet(models), parser.positionalArguments().join(QLatin1Char(' '))};
    if (!options.models && options.prompt.trimmed().isEmpty()) {
        err() << parser.helpText();
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("assistant-probe"));
    const std::optional<ProbeOptions> options = parseOptions(application);
    // 2 stands for wrong usage, while a probe that ran and failed ends with 1.
    if (!options)
        return 2;
    // Started from the event loop, so an answer that needs no wait still reaches exit().
    QCoro::Task<void> probe;
    // The lambda holds references to probe and options. Both are locals of main() and stay alive
    // until exec() has returned.
    QTimer::singleShot(0, &application, [&probe, &options] { probe = runAndExit(*options); });
    return application.exec();
}
