/*
 * Checks which folder the launches of one user meet in. A runtime folder that only its owner can
 * enter is taken as it is; otherwise a folder named after the user id is made below the temporary
 * folder. When that one is open to others or is a link, the answer is an empty string. The tests
 * steer this through environment variables and permissions.
 */
#include "app/SingleInstanceFolder.h"

#include "debug/DebugSocketFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test runs in a process of its own, so the variables can be set for it alone.
class SingleInstanceFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_runtimeFolder.isValid());
        ASSERT_TRUE(m_temporaryFolder.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_temporaryFolder.path()));
    }

    void useRuntimeFolder(mode_t mode) {
        ::chmod(QFile::encodeName(m_runtimeFolder.path()).constData(), mode);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeFolder.path()));
    }

    QString ownFolder() const {
        return m_temporaryFolder.path() + u"/morvane-ide-"_s + QString::number(::geteuid());
    }

    QTemporaryDir m_runtimeFolder;
    QTemporaryDir m_temporaryFolder;
};

TEST_F(SingleInstanceFolderTest, APrivateRuntimeFolderServes) {
    useRuntimeFolder(S_IRWXU);
    EXPECT_EQ(singleInstanceFolder(), m_runtimeFolder.path());
}

TEST_F(SingleInstanceFolderTest, OtherwiseEveryLaunchFindsOneFolderOfOurOwn) {
    useRuntimeFolder(S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
    // This mask would strip each permission bit from a newly made folder. The folder must come out
    // usable and private all the same, so its permissions cannot be left to the mask.
    const mode_t savedMask = ::umask(0777);
    const QString folder = singleInstanceFolder();
    ::umask(savedMask);
    EXPECT_EQ(folder, ownFolder());
    EXPECT_TRUE(isPrivateFolder(folder));
    // With the variable gone, the second call meets the folder the first one made and has to
    // accept it.
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(singleInstanceFolder(), folder);
}

TEST_F(SingleInstanceFolderTest, AnOwnFolderOthersCouldReachIsRefused) {
    qunsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(QDir().mkdir(ownFolder()));
    ::chmod(QFile::encodeName(ownFolder()).constData(), S_IRWXU | S_IRWXG);
    EXPECT_EQ(singleInstanceFolder(), QString());
}

TEST_F(SingleInstanceFolderTest, ALinkInPlaceOfTheOwnFolderIsRefused) {
    qunsetenv("XDG_RUNTIME_DIR");
    // The target is a QTemporaryDir, which is private to its owner, so the refusal is owed to the
    // link and not to the permissions behind it.
    ASSERT_TRUE(QFile::link(m_runtimeFolder.path(), ownFolder()));
    EXPECT_EQ(singleInstanceFolder(), QString());
}

} // namespace
