/*
 * Runs the assistant-probe program as a child process against a fake HTTP server living in the
 * test process, then checks its output, exit code and the requests it sent. Each test first queues
 * the replies, in the order the probe will ask for them, and then calls run. Environment variables
 * lead the probe to the fake server, so no real service is contacted.
 */
#include "AssistantTestSupport.h"
#include "FakeHttpServer.h"

#include "assistant/AssistantSystemPrompt.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

namespace {

struct ProbeRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

// GoogleTest builds a new fixture for each test, so queued replies and recorded requests never
// carry over from one test to the next.
class AssistantProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(workspace.isValid());
        QFile source(workspace.filePath(u"main.mv"_s));
        // A failed assertion here makes GoogleTest skip the test body. The file is flushed and
        // closed when source goes out of scope, before any probe starts.
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        // A byte that is no UTF-8 reaches the service as U+FFFD.
        source.write("DebugPrint(\"h\xFFllo\")\n");
    }

    // The probe runs while this process's event loop serves the fake.
    ProbeRun run(const QStringList &arguments) {
        QProcess probe;
        // The probe inherits the system environment, but the three inserted values replace any
        // real settings found on the machine.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"ASSISTANT_API_ENDPOINT"_s, server.url(u"/v1/chat/completions"_s));
        environment.insert(u"ASSISTANT_API_KEY"_s, u"sk-probe"_s);
        environment.insert(u"ASSISTANT_API_MODEL"_s, u"gpt-4o"_s);
        probe.setProcessEnvironment(environment);
        probe.setWorkingDirectory(workspace.path());
        probe.start(QStringLiteral(MORVANE_BINARY_DIR "/bin/assistant-probe"), arguments);
        // A blocking wait for the process would stop the server from answering, and the probe
        // would wait for its reply in turn.
        QEventLoop loop;
        QObject::connect(&probe, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(taskSafetyLimit, &loop, &QEventLoop::quit);
        // A probe that has already stopped will not signal again, and the loop would then run
        // until the time limit.
        if (probe.state() != QProcess::NotRunning)
            loop.exec();
        // Reached when the time limit ended the loop. The probe is killed and waited for, and the
        // test is marked as failed but still gets whatever output there was.
        if (probe.state() != QProcess::NotRunning) {
            probe.kill();
            probe.waitForFinished();
            ADD_FAILURE() << "assistant-probe did not finish";
        }
        return ProbeRun{probe.exitCode(), QString::fromUtf8(probe.readAllStandardOutput()),
                        QString::fromUtf8(probe.readAllStandardError())};
    }

    QTemporaryDir workspace;
    FakeHttpServer server;
};

} // namespace

TEST_F(AssistantProbeTest, TheAgentReadsAFileAndAnswers) {
    // The first reply asks for a tool call and the second holds the final answer, so one question
    // takes two requests.
    server.enqueue(
        FakeHttpResponse::json(200, R"({"choices":[{"message":{"content":null,"tool_calls":[
        {"id":"call_1","type":"function","function":{"name":"read_file","arguments":"{\"path\":\"main.mv\"}"}}]}}]})"));
    server.enqueue(FakeHttpResponse::json(
        200, R"({"choices":[{"message":{"content":"main.mv prints hello."}}]})"));

    const ProbeRun probe = run({u"--agent"_s, u"check x"_s});

    EXPECT_EQ(probe.exitCode, 0) << probe.errors.toStdString();
    EXPECT_EQ(probe.output, u"read_file(main.mv)\nmain.mv prints hello.\n");
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests()[0].body.contains("\"name\":\"read_file\""));
    // The command tool must not be offered to the model in this mode.
    EXPECT_FALSE(server.requests()[0].body.contains("\"run_command\""));
    // The second request carries the file's content back under the id of the call. The byte FF has
    // become EF BF BD, which is U+FFFD in UTF-8, and quotes and the line break are escaped for
    // JSON.
    EXPECT_TRUE(server.requests()[1].body.contains(
        "{\"role\":\"tool\",\"tool_call_id\":\"call_1\",\"content\":\"DebugPrint("
        "\\\"h\xEF\xBF\xBDllo\\\")\\n\"}"))
        << server.requests()[1].body.toStdString();
}

TEST_F(AssistantProbeTest, EveryRequestOpensWithTheSystemPrompt) {
    server.enqueue(FakeHttpResponse::json(200, R"({"choices":[{"message":{"content":"Hi."}}]})"));
    EXPECT_EQ(run({u"hello"_s}).output, u"Hi.\n");

    const auto body = nlohmann::json::parse(server.requests().front().body.toStdString());
    EXPECT_EQ(QString::fromStdString(body["messages"][0]["content"]),
              Morvane::assistantSystemPrompt());
    // The prompt is also checked directly, since comparing the request with the same function
    // would not notice a changed text.
    const QStringList lines = Morvane::assistantSystemPrompt().split(u'\n');
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[3],
              u"- Use DebugPrint(\"text\") for debug output; Print and Console.WriteLine do "
              u"not exist.");
}

TEST_F(AssistantProbeTest, ModelsAreListedOnePerLine) {
    server.enqueue(FakeHttpResponse::json(200, R"({"data":[{"id":"gpt-4o"},{"id":"o3-mini"}]})"));
    const ProbeRun probe = run({u"--models"_s});
    EXPECT_EQ(probe.exitCode, 0);
    EXPECT_EQ(probe.output, u"gpt-4o\no3-mini\n");
    // The configured endpoint ends in /v1/chat/completions, so the address of the model list has
    // to be derived from it.
    EXPECT_EQ(server.requests().front().target, "/v1/models");
}

TEST_F(AssistantProbeTest, AFailureIsReportedWithoutTheKey) {
    // The HTTP status is a success, but a reply without choices still has to count as a failure.
    server.enqueue(FakeHttpResponse::json(200, R"({"choices":[]})"));
    const ProbeRun probe = run({u"hello"_s});
    EXPECT_EQ(probe.exitCode, 1);
    EXPECT_TRUE(probe.errors.startsWith(u"Error: ")) << probe.errors.toStdString();
    // Both streams are searched, because the key could leak through either.
    EXPECT_FALSE((probe.output + probe.errors).contains(u"sk-probe"));
}
