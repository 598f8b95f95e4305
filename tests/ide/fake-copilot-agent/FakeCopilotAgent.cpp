// A stand-in for the Copilot agent program in the client's tests. It speaks JSON-RPC with
// Content-Length framing on standard input and output and plays the JSON scenario named by
// MORVANE_FAKE_AGENT_SCENARIO. Its arguments, the names of its environment's variables, the
// value of the variable named by --auth-token-env, its process id and working directory and
// every message it gets are written as JSON lines to MORVANE_FAKE_AGENT_RECORD.
//
// Scenario members, all optional:
//   "protocolVersion"  what ping answers (3)
//   "models"           the ids models.list gives
//   "bytesPerWrite"    output is written this many bytes at a time, with a pause between
//   "errors"           {method: {"code", "message"}}: the calls of that method fail so
//   "onStart"          steps played before the first message is read
//   "onSend"           steps played when a prompt arrives
//   "outliveInput"     true: the end of the input does not end the agent; only a signal does
// Steps:
//   {"event": {"type", "data"}}          a session.event of the current session
//   {"events": [...]}                    several of them, written at once
//   {"permission": {...}, "expect": {}}  a permission.requested event; waits for its answer
//                                        and reports a session.error when it is not "expect"
//   {"request": {"method", "params"}}    a request to the IDE; waits for the answer
//   {"answer": true}                     answers session.send here (else before all steps);
//                                        {"answer": false} leaves it unanswered
//   {"stderr": text}  {"stdout": text}   raw text on either stream
//   {"exit": code}                       exits at once

#include "assistant/JsonRpcFraming.h"

#include "assistant/AssistantJson.h"

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

extern char **environ;

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

void writeAll(int descriptor, const char *data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written <= 0)
            std::_Exit(2);
        data += written;
        size -= std::size_t(written);
    }
}

class FakeAgent {
public:
    FakeAgent(int argc, char **argv)
        : m_scenario(readScenario()) {
        if (const char *path = std::getenv("MORVANE_FAKE_AGENT_RECORD"))
            m_record.open(path, std::ios::app);
        json arguments = json::array();
        std::string tokenVariable;
        for (int i = 1; i < argc; ++i) {
            arguments.push_back(argv[i]);
            if (std::string(argv[i]) == "--auth-token-env" && i + 1 < argc)
                tokenVariable = argv[i + 1];
        }
        record({{"arguments", arguments}});
        json names = json::array();
        for (char **entry = environ; *entry; ++entry) {
            const std::string variable = *entry;
            names.push_back(variable.substr(0, variable.find('=')));
        }
        record({{"environment", names}});
        const char *token = tokenVariable.empty() ? nullptr : std::getenv(tokenVariable.c_str());
        record({{"token", token ? json(token) : json()}});
        record({{"pid", ::getpid()}});
        char folder[4096];
        record({{"workingDirectory", ::getcwd(folder, sizeof folder) ? json(folder) : json()}});
        m_bytesPerWrite = m_scenario.value("bytesPerWrite", 0);
    }

    int run() {
        play(m_scenario.value("onStart", json::array()));
        while (true)
            handle(nextMessage());
    }

private:
    static json readScenario() {
        const char *path = std::getenv("MORVANE_FAKE_AGENT_SCENARIO");
        if (!path)
            return json::object();
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return json::parse(text.str());
    }

    void record(const json &line) {
        if (m_record.is_open())
            m_record << line.dump() << std::endl;
    }

    json nextMessage() {
        while (true) {
            if (std::optional<json> message = m_reader.next()) {
                record({{"received", *message}});
                return *message;
            }
            char buffer[4096];
            const ssize_t count = ::read(0, buffer, sizeof buffer);
            if (count <= 0 && m_scenario.value("outliveInput", false)) {
                while (true)
                    ::pause();
            }
            if (count <= 0)
                std::exit(0);
            m_reader.append(QByteArrayView(buffer, count));
        }
    }

    // Messages that arrive while a step waits are served as usual.
    json waitFor(const std::function<bool(const json &)> &wanted) {
        while (true) {
            json message = nextMessage();
            if (wanted(message))
                return message;
            handle(message);
        }
    }

    void writeOut(const QByteArray &bytes) {
        if (m_bytesPerWrite <= 0) {
            writeAll(1, bytes.constData(), std::size_t(bytes.size()));
            return;
        }
        for (qsizetype at = 0; at < bytes.size(); at += m_bytesPerWrite) {
            writeAll(1, bytes.constData() + at,
                     std::size_t(std::min<qsizetype>(m_bytesPerWrite, bytes.size() - at)));
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }

    static QByteArray frame(const json &message) {
        return Morvane::frameJsonRpcMessage(ordered_json(message));
    }

    void answer(const json &call, const json &result) {
        writeOut(frame({{"jsonrpc", "2.0"}, {"id", call["id"]}, {"result", result}}));
    }

    void refuse(const json &call, const json &error) {
        writeOut(frame({{"jsonrpc", "2.0"}, {"id", call["id"]}, {"error", error}}));
    }

    json sessionEvent(const json &event) const {
        return {{"jsonrpc", "2.0"},
                {"method", "session.event"},
                {"params", {{"sessionId", m_sessionId}, {"event", event}}}};
    }

    void handle(const json &message) {
        if (!message.contains("method") || !message.contains("id"))
            return;
        const std::string method = message["method"];
        const json errors = m_scenario.value("errors", json::object());
        if (errors.contains(method)) {
            refuse(message, errors[method]);
            return;
        }
        if (method == "ping")
            answer(message, {{"message", "pong"},
                             {"protocolVersion", m_scenario.value("protocolVersion", 3)}});
        else if (method == "models.list")
            answerModels(message);
        else if (method == "session.create")
            answer(message,
                   {{"sessionId", m_sessionId = "session-" + std::to_string(++m_sessions)}});
        else if (method == "session.send")
            playPrompt(message);
        else if (method == "session.destroy" ||
                 method == "session.permissions.handlePendingPermissionRequest")
            answer(message, json::object());
        else
            refuse(message, {{"code", -32601}, {"message", "Method not found: " + method}});
    }

    void answerModels(const json &call) {
        json models = json::array();
        for (const json &id : m_scenario.value("models", json::array()))
            models.push_back({{"id", id}});
        answer(call, {{"models", models}});
    }

    void playPrompt(const json &call) {
        const json steps = m_scenario.value("onSend", json::array());
        bool answered = false;
        for (const json &step : steps)
            answered = answered || step.contains("answer");
        if (!answered)
            answer(call, {{"messageId", "message-1"}});
        play(steps, &call);
    }

    void play(const json &steps, const json *call = nullptr) {
        for (const json &step : steps)
            playStep(step, call);
    }

    void playStep(const json &step, const json *call) {
        if (step.contains("event")) {
            writeOut(frame(sessionEvent(step["event"])));
        } else if (step.contains("events")) {
            QByteArray batch;
            for (const json &event : step["events"])
                batch += frame(sessionEvent(event));
            writeOut(batch);
        } else if (step.contains("permission")) {
            askPermission(step["permission"], step.value("expect", json()));
        } else if (step.contains("request")) {
            const std::string id = "agent-" + std::to_string(++m_requests);
            json request = step["request"];
            writeOut(frame({{"jsonrpc", "2.0"},
                            {"id", id},
                            {"method", request["method"]},
                            {"params", request.value("params", json::object())}}));
            waitFor([&id](const json &message) {
                return message.value("id", json()) == id && !message.contains("method");
            });
        } else if (step.contains("answer")) {
            if (call && step["answer"] == true)
                answer(*call, {{"messageId", "message-1"}});
        } else if (step.contains("stderr")) {
            const std::string text = step["stderr"];
            writeAll(2, text.data(), text.size());
        } else if (step.contains("stdout")) {
            const std::string text = step["stdout"];
            writeOut(QByteArray(text.data(), qsizetype(text.size())));
        } else if (step.contains("exit")) {
            std::_Exit(step["exit"].get<int>());
        }
    }

    void askPermission(const json &request, const json &expected) {
        const std::string requestId = "permission-" + std::to_string(++m_permissions);
        writeOut(frame(
            sessionEvent({{"type", "permission.requested"},
                          {"data", {{"requestId", requestId}, {"permissionRequest", request}}}})));
        const json reply = waitFor([&requestId](const json &message) {
            return message.value("method", "") ==
                       "session.permissions.handlePendingPermissionRequest" &&
                   message["params"].value("requestId", "") == requestId;
        });
        answer(reply, json::object());
        const json result = reply["params"].value("result", json());
        if (!expected.is_null() && result != expected)
            writeOut(frame(sessionEvent(
                {{"type", "session.error"},
                 {"data", {{"message", "unexpected permission answer " + result.dump()}}}})));
    }

    const json m_scenario;
    std::ofstream m_record;
    Morvane::JsonRpcFrameReader m_reader;
    int m_bytesPerWrite = 0;
    int m_sessions = 0;
    int m_requests = 0;
    int m_permissions = 0;
    std::string m_sessionId;
};

} // namespace

int main(int argc, char **argv) {
    try {
        return FakeAgent(argc, argv).run();
    } catch (const std::exception &error) {
        std::cerr << "fake agent: " << error.what() << std::endl;
        return 3;
    }
}
