#pragma once

#include <QtGlobal>

namespace AssistantTests {

// Root may read every file: within this scope the process acts with the rights of nobody.
class UnprivilegedScope {
public:
    UnprivilegedScope();
    ~UnprivilegedScope();

    UnprivilegedScope(const UnprivilegedScope &) = delete;
    UnprivilegedScope &operator=(const UnprivilegedScope &) = delete;

private:
    bool m_changed = false;
};

// The process has ended; nobody collects orphans here, so a zombie counts as ended.
bool isProcessGone(qint64 processId);

} // namespace AssistantTests
