#include "FakeAgentScenario.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace AssistantTests {

using nlohmann::json;

FakeAgentScenario::FakeAgentScenario(const json &scenario) {
    QDir().mkpath(workspace());
    QFile file(m_folder.filePath(QStringLiteral("scenario.json")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(scenario.dump()));
    qputenv("MORVANE_FAKE_AGENT_SCENARIO", QFile::encodeName(file.fileName()));
    qputenv("MORVANE_FAKE_AGENT_RECORD",
            QFile::encodeName(m_folder.filePath(QStringLiteral("record.jsonl"))));
}

FakeAgentScenario::~FakeAgentScenario() {
    qunsetenv("MORVANE_FAKE_AGENT_SCENARIO");
    qunsetenv("MORVANE_FAKE_AGENT_RECORD");
}

QString FakeAgentScenario::program() {
    return QStringLiteral(MORVANE_FAKE_COPILOT_AGENT);
}

std::vector<json> FakeAgentScenario::record() const {
    QFile file(m_folder.filePath(QStringLiteral("record.jsonl")));
    std::vector<json> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            lines.push_back(json::parse(line.toStdString()));
    }
    return lines;
}

json FakeAgentScenario::recorded(const char *member) const {
    for (const json &line : record()) {
        if (line.contains(member))
            return line[member];
    }
    return json();
}

std::vector<json> FakeAgentScenario::received(const char *method) const {
    std::vector<json> messages;
    for (const json &line : record()) {
        if (!line.contains("received"))
            continue;
        const json &message = line["received"];
        if (!method || message.value("method", "") == method)
            messages.push_back(message);
    }
    return messages;
}

bool FakeAgentScenario::hasExited() const {
    const json pid = recorded("pid");
    return pid.is_number_integer() && ::kill(pid.get<pid_t>(), 0) == -1 && errno == ESRCH;
}

} // namespace AssistantTests
