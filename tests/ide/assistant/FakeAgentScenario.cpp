/*
 * Hands a scenario to the fake agent through files and environment variables, then reads back what
 * the agent recorded. The queries read the record file afresh, so they show what has been written
 * by the time of the call.
 */
#include "FakeAgentScenario.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace AssistantTests {

using nlohmann::json;
using namespace Qt::Literals::StringLiterals;

FakeAgentScenario::FakeAgentScenario(const json &scenario) {
    QDir().mkpath(workspace());
    QFile file(m_folder.filePath(QStringLiteral("scenario.json")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The text may stay in QFile's buffer until the file closes at the end of the constructor, so
    // the agent must start after that.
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
        // Splitting leaves an empty piece after the final newline, which json::parse would reject
        // with an exception.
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
        // A message without a method counts as "", so replies drop out when a method is asked for.
        if (!method || message.value("method", "") == method)
            messages.push_back(message);
    }
    return messages;
}

bool FakeAgentScenario::hasExited() const {
    const json pid = recorded("pid");
    if (!pid.is_number_integer())
        return false;
    // A process that was signalled ends within moments; an orphan's zombie may wait long for a
    // reaper and counts as ended.
    const QString status = u"/proc/"_s + QString::number(pid.get<pid_t>()) + u"/stat"_s;
    // Waits for about 2 seconds at most: 200 tries, 10 ms apart.
    for (int attempt = 0; attempt < 200; ++attempt) {
        QFile stat(status);
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray fields = stat.readAll();
        // The process name stands in parentheses and may itself contain ')', so the last one is
        // used. In "12 (a) b) Z 1" the state is two characters after it.
        const qsizetype nameEnd = fields.lastIndexOf(')');
        if (nameEnd >= 0 && fields.mid(nameEnd + 2, 1) == "Z")
            return true;
        QThread::msleep(10);
    }
    return false;
}

} // namespace AssistantTests
