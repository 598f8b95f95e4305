#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace AssistantTests {

// Plays a scenario with the fake agent program for one test: the scenario file and the record
// live in a temporary folder, and the environment names them while the object lives.
class FakeAgentScenario {
public:
    explicit FakeAgentScenario(const nlohmann::json &scenario);
    ~FakeAgentScenario();

    static QString program();

    // What the agent wrote down, one JSON value a line, in order.
    std::vector<nlohmann::json> record() const;
    // The first recorded value of that member.
    nlohmann::json recorded(const char *member) const;
    // The messages the agent got; with a method, only the calls of that method.
    std::vector<nlohmann::json> received(const char *method = nullptr) const;
    // Whether the process the agent ran as is gone.
    bool hasExited() const;

    QString workspace() const { return m_folder.filePath(QStringLiteral("workspace")); }

private:
    QTemporaryDir m_folder;
};

} // namespace AssistantTests
