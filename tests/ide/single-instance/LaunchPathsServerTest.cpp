/*
 * Sends raw bytes to a LaunchPathsServer over its local socket and checks which path lists come
 * out at its callback. The callback puts each list into a locked queue, from which the test's
 * thread takes them with a time limit. That a message was ignored is shown without waiting for
 * silence: a good message is sent after it and must be the first to come out of the queue.
 */
#include "HandOffTestSupport.h"

#include "app/LaunchPathsMessage.h"
#include "app/LaunchPathsServer.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QMutex>
#include <QQueue>
#include <QTemporaryDir>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <memory>

using namespace Morvane;
using namespace HandOffTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// What the server's thread received, handed to the test's thread.
class PathsInbox {
public:
    void put(const QStringList &paths) {
        QMutexLocker lock(&m_mutex);
        m_received.enqueue(paths);
        m_arrived.wakeAll();
    }

    // The next message's paths, or none when nothing arrived in time.
    std::optional<QStringList> next(int timeoutMilliseconds = 10000) {
        // The wait releases the mutex while it sleeps, which is what lets put() in. The loop looks
        // at the queue again after each wake-up, since a wait can end without a new entry, and the
        // deadline is fixed once so that such wake-ups do not prolong it.
        QMutexLocker lock(&m_mutex);
        const QDeadlineTimer deadline(timeoutMilliseconds);
        while (m_received.isEmpty()) {
            if (!m_arrived.wait(&m_mutex, deadline))
                return std::nullopt;
        }
        return m_received.dequeue();
    }

private:
    QMutex m_mutex;
    QWaitCondition m_arrived;
    QQueue<QStringList> m_received;
};

class LaunchPathsServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_server = std::make_unique<LaunchPathsServer>(
            socketPath(), [this](const QStringList &paths) { m_inbox.put(paths); });
    }

    QString socketPath() const { return m_folder.path() + u"/hand-over"_s; }

    // A well-formed hand-over goes through after whatever came before it, and alone.
    void expectNextHandOverServed() {
        const QStringList paths{u"/work/next.mv"_s};
        ASSERT_TRUE(sendRawMessage(socketPath(), launchPathsMessage(paths)));
        // The queue gives out the oldest entry first, so a list delivered for an earlier message
        // would come out here in place of this one.
        EXPECT_EQ(m_inbox.next(), paths);
    }

    QTemporaryDir m_folder;
    PathsInbox m_inbox;
    // Declared after the inbox and so destroyed before it, because the server's callback writes
    // into the inbox.
    std::unique_ptr<LaunchPathsServer> m_server;
};

TEST_F(LaunchPathsServerTest, PathsArriveAsTheyWereSent) {
    // The first and last path differ only in a trailing space, so trimming or merging them would
    // show.
    const QStringList paths{u"/work/a.mv"_s, u"/work/Ünïcode \"quoted\" \\ b.mv"_s,
                            u"/work/a.mv "_s};
    ASSERT_TRUE(sendRawMessage(socketPath(), launchPathsMessage(paths)));
    EXPECT_EQ(m_inbox.next(), paths);
    // The three leading bytes are a UTF-8 byte order mark, which must not make the message
    // unreadable or end up in the path.
    ASSERT_TRUE(sendRawMessage(socketPath(), "\xEF\xBB\xBF[\"/work/after a mark.mv\"]"));
    EXPECT_EQ(m_inbox.next(), QStringList{u"/work/after a mark.mv"_s});
}

TEST_F(LaunchPathsServerTest, AMessageOfExactlyTheLimitIsServed) {
    const QByteArray message = messageOfSize(MaxLaunchPathsMessageBytes);
    ASSERT_TRUE(sendRawMessage(socketPath(), message));
    const std::optional<QStringList> paths = m_inbox.next();
    ASSERT_TRUE(paths);
    ASSERT_EQ(paths->size(), 1);
    // The four bytes that are not path are the brackets and quotes of ["..."].
    EXPECT_EQ(paths->front().size(), MaxLaunchPathsMessageBytes - 4);
}

TEST_F(LaunchPathsServerTest, ASilentConnectionIsCutOffAndTheNextOneServed) {
    // This client connects first and sends nothing, so the server has to give up on it before the
    // good message can be served within the inbox's time limit.
    QLocalSocket silent;
    silent.connectToServer(socketPath());
    ASSERT_TRUE(silent.waitForConnected(2000));
    expectNextHandOverServed();
    // waitForDisconnected returns false when the socket is already unconnected, so the state is
    // checked as well.
    EXPECT_TRUE(silent.waitForDisconnected(2000) ||
                silent.state() == QLocalSocket::UnconnectedState);
}

struct IgnoredMessage {
    const char *name;
    QByteArray bytes;
};

// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const IgnoredMessage &message, std::ostream *stream) {
    *stream << message.name;
}

class IgnoredMessageTest : public LaunchPathsServerTest,
                           public ::testing::WithParamInterface<IgnoredMessage> {};

TEST_P(IgnoredMessageTest, ChangesNothingAndTheNextHandOverIsServed) {
    // Sending must succeed even for a message that is then ignored; the refusal shows only in what
    // reaches the inbox.
    ASSERT_TRUE(sendRawMessage(socketPath(), GetParam().bytes));
    expectNextHandOverServed();
}

// One bad item discards the whole message: ["/work/a.mv",1] must not deliver /work/a.mv alone. The
// nesting case opens 200000 arrays inside each other, to show that depth does not bring the server
// down, and the last case is one byte longer than the size served above.
INSTANTIATE_TEST_SUITE_P(
    Messages, IgnoredMessageTest,
    ::testing::Values(
        IgnoredMessage{"empty array", "[]"}, IgnoredMessage{"null", "null"},
        IgnoredMessage{"nothing", ""}, IgnoredMessage{"junk", "open a.mv please"},
        IgnoredMessage{"unfinished array", "[\"/work/a.mv\""},
        IgnoredMessage{"object", "{\"paths\":[\"/work/a.mv\"]}"},
        IgnoredMessage{"bare string", "\"/work/a.mv\""},
        IgnoredMessage{"number item", "[\"/work/a.mv\",1]"},
        IgnoredMessage{"null item", "[\"/work/a.mv\",null]"},
        IgnoredMessage{"relative path", "[\"/work/a.mv\",\"b.mv\"]"},
        IgnoredMessage{"resource path", "[\":/icons/a.mv\"]"},
        IgnoredMessage{"blank path", "[\"  \"]"},
        IgnoredMessage{"null character", "[\"/work/a\\u0000.mv\"]"},
        IgnoredMessage{"invalid UTF-8", "[\"/work/\xFF.mv\"]"},
        IgnoredMessage{"deep nesting", QByteArray(200000, '[') + QByteArray(200000, ']')},
        IgnoredMessage{"over the limit", messageOfSize(MaxLaunchPathsMessageBytes + 1)}),
    [](const ::testing::TestParamInfo<IgnoredMessage> &info) {
        // GoogleTest allows only letters, digits and underscores here, so "invalid UTF-8" becomes
        // "invalid_UTF_8".
        QString name = QString::fromLatin1(info.param.name);
        name.replace(u' ', u'_').replace(u'-', u'_');
        return name.toStdString();
    });

} // namespace
