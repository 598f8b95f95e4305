/*
 * Lets a test give up root's file rights for a scope and tell whether a process has ended.
 */
#include "ProcessRights.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

namespace AssistantTests {

UnprivilegedScope::UnprivilegedScope() {
    // Only the effective id changes; the real id stays root, so the destructor can switch back.
    if (::geteuid() == 0)
        m_changed = ::seteuid(65534) == 0;
}

UnprivilegedScope::~UnprivilegedScope() {
    if (m_changed) {
        EXPECT_EQ(::seteuid(0), 0);
    }
}

bool isProcessGone(qint64 processId) {
    if (::kill(pid_t(processId), 0) != 0)
        return true;
    QFile status(QStringLiteral("/proc/") + QString::number(processId) + QStringLiteral("/stat"));
    return status.open(QIODevice::ReadOnly) && status.readAll().contains(") Z ");
}

} // namespace AssistantTests
