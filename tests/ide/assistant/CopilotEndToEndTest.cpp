/*
 * Runs the Copilot provider against a scripted agent process and checks both ends: the updates and
 * response the caller gets, and the messages the agent recorded. The fixture names the agent
 * program through one environment variable, and the scenario object names the script and the
 * record through others, so the scenario must exist before the provider is asked. Each test
 * finishes the request, disposes of the provider, and then checks that the process has ended.
 */
#include "AssistantTestSupport.h"
#include "FakeAgentScenario.h"

#include "assistant/CopilotAssistantProvider.h"

#include "support/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;
using nlohmann::json;

namespace {

// With no data given the event still carries an empty object: event("session.idle") gives
// {"event":{"type":"session.idle","data":{}}}.
json event(const char *type, json data = json::object()) {
    return {{"event", {{"type", type}, {"data", std::move(data)}}}};
}

// The provider runs the agent program its setting names.
class CopilotEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("MORVANE_COPILOT_AGENT", QFile::encodeName(FakeAgentScenario::program()));
    }
    // The variable belongs to the whole process, so leaving it set would make later tests start
    // the fake agent.
    void TearDown() override { qunsetenv("MORVANE_COPILOT_AGENT"); }

    QCoro::Task<AssistantResponse> ask(CopilotAssistantProvider &assistant) {
        auto tools = std::make_shared<std::vector<AssistantToolDefinition>>(
            std::vector{AssistantToolDefinition{u"create_file"_s, u"Create."_s, u"{}"_s}});
        // The callback appends to the fixture's list in arrival order. It captures this, and the
        // provider is passed by reference, so both must outlive the returned task.
        return assistant.GetStreamingResponseAsync(
            conversation({message(u"user"_s, u"Say hello"_s)}), std::move(tools),
            [this](const AssistantStreamUpdate &update) { updates.push_back(update); },
            CancellationToken());
    }

    std::vector<AssistantStreamUpdate> updates;
};

} // namespace

TEST_F(CopilotEndToEndTest, TextToolProgressAndFileChangesArriveInOrder) {
    const FakeAgentScenario scenario(json(
        {{"onSend",
          {event("assistant.message_delta", {{"deltaContent", "Hel"}}),
           event("tool.execution_start", {{"toolName", "write"}}),
           {{"permission", {{"kind", "write"}, {"fileName", "hello.mv"}, {"toolCallId", "call-1"}}},
            {"expect", {{"kind", "approve-once"}}}},
           event("tool.execution_complete", {{"success", true}, {"toolCallId", "call-1"}}),
           event("assistant.message_delta", {{"deltaContent", "lo"}}),
           event("assistant.message", {{"content", "Hello"}}),
           event("session.idle")}}}));
    // canonicalFilePath resolves links in the temporary path and yields nothing for a path that
    // does not exist, so the scenario has to create the workspace first.
    const QString workspace = QFileInfo(scenario.workspace()).canonicalFilePath();
    const QString file = workspace + u"/hello.mv"_s;
    {
        QFile existing(file);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        // The file has content before the agent runs, and the block closes it so the text is on
        // disk. The FileChanged update is expected to carry this old text.
        existing.write("Print \"old\"\n");
    }
    CopilotAssistantProvider assistant(u"gho_e2e_token"_s, u"auto"_s, workspace, u"Be brief."_s);
    const AssistantResponse response = finish(ask(assistant));
    finish(assistant.DisposeAsync());

    std::vector<AssistantStreamUpdate> shown;
    // Status updates other than the "Working" ones are left out of the comparison. Text is read
    // only for Status updates, because the Kind check short-circuits.
    std::copy_if(updates.begin(), updates.end(), std::back_inserter(shown),
                 [](const AssistantStreamUpdate &update) {
                     return update.Kind != AssistantStreamUpdateKind::Status ||
                            update.Text->startsWith(u"Working"_s);
                 });
    EXPECT_EQ(shown, (std::vector<AssistantStreamUpdate>{
                         {AssistantStreamUpdateKind::ContentDelta, u"Hel"_s, {}, {}},
                         {AssistantStreamUpdateKind::Status, u"Working: write"_s, {}, {}},
                         {AssistantStreamUpdateKind::FileChanged, u"Changed hello.mv"_s, file,
                          u"Print \"old\"\n"_s},
                         {AssistantStreamUpdateKind::ContentDelta, u"lo"_s, {}, {}}}));
    EXPECT_EQ(response, (AssistantResponse{u"Hello"_s, nullptr}));
    EXPECT_TRUE(scenario.hasExited());
    // at(0) throws when the agent recorded no such call, which fails the test instead of reading
    // past the end.
    const json created = scenario.received("session.create").at(0)["params"];
    EXPECT_FALSE(created.contains("model"));
    EXPECT_FALSE(created.contains("availableTools"));
    EXPECT_EQ(scenario.received("session.send").at(0)["params"]["prompt"],
              "User: Say hello\r\n\r\n");
}

TEST_F(CopilotEndToEndTest, AnAgentThatDiesMidAnswerFailsTheRequestWithoutTheToken) {
    const FakeAgentScenario scenario(
        json({{"onSend",
               {event("assistant.message_delta", {{"deltaContent", "x"}}),
                {{"stderr", "token gho_e2e_token refused\n"}},
                {{"exit", 3}}}}}));
    CopilotAssistantProvider assistant(u"gho_e2e_token"_s, std::nullopt, scenario.workspace(),
                                       QString());
    // The agent's stderr line repeats the token given to the constructor; the message must show
    // *** in its place and drop the final newline.
    EXPECT_EQ(errorOf<Error>(ask(assistant)),
              u"The Copilot agent exited with code 3. Its error output ends with:\n"
              u"token *** refused"_s);
    finish(assistant.DisposeAsync());
    EXPECT_TRUE(scenario.hasExited());
}
