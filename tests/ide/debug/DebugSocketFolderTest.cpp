/*
 * Checks which folder a debug session puts its socket in and who can reach it. The fixture points
 * XDG_RUNTIME_DIR at a temporary folder; a test must set or clear the variable before it builds
 * the session whose socket path it examines. The user check on a connected peer is tested without
 * a session.
 */
#include "DebugTestSupport.h"

#include "debug/DebugSocketFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Morvane;
using namespace DebugTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test runs in a process of its own, so the variable can be set for it alone.
class RuntimeFolderVariable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_saved = qgetenv("XDG_RUNTIME_DIR");
        // An unset variable and an empty one both read as an empty array, so the flag decides
        // between restoring and unsetting.
        m_hadValue = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    }
    void TearDown() override {
        if (m_hadValue)
            qputenv("XDG_RUNTIME_DIR", m_saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    QString useRuntimeFolder(mode_t mode) {
        ::chmod(QFile::encodeName(m_folder.path()).constData(), mode);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
        return m_folder.path();
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_saved;
    bool m_hadValue = false;
};

TEST_F(RuntimeFolderVariable, APrivateRuntimeFolderHoldsTheSocket) {
    const QString runtimeFolder = useRuntimeFolder(S_IRWXU);
    NativeDebugSession session(uniquePipeName());
    EXPECT_EQ(QFileInfo(session.socketPath()).path(), runtimeFolder);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(session.socketPath()).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // On Linux, connecting needs write permission on the socket file, so these bits would let
    // other users in.
    EXPECT_EQ(status.st_mode & (S_IRWXG | S_IRWXO), 0u);
}

TEST_F(RuntimeFolderVariable, AnOpenRuntimeFolderIsPassedOver) {
    // Mode 0755: others can list and enter the folder but not write to it, and that is already
    // enough to reject it.
    const QString runtimeFolder = useRuntimeFolder(S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
    NativeDebugSession session(uniquePipeName());
    const QString folder = QFileInfo(session.socketPath()).path();
    EXPECT_NE(folder, runtimeFolder);
    EXPECT_TRUE(isPrivateFolder(folder));
}

TEST_F(RuntimeFolderVariable, OurOwnFolderGoesWithTheSession) {
    qunsetenv("XDG_RUNTIME_DIR");
    QString folder;
    {
        NativeDebugSession session(uniquePipeName());
        folder = QFileInfo(session.socketPath()).path();
        // Checked while the session lives, because the folder goes away with it.
        EXPECT_TRUE(isPrivateFolder(folder));
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(PeerCredentials, AProcessOfTheSameUserIsAccepted) {
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    // Both ends of the pair belong to this process, so the peer has the same user.
    EXPECT_TRUE(isPeerCurrentUser(sockets[0]));
    ::close(sockets[0]);
    ::close(sockets[1]);
    // No credentials can be read from an invalid descriptor, and that must count as a refusal.
    EXPECT_FALSE(isPeerCurrentUser(-1));
}

} // namespace
