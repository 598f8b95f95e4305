/*
 * Checks the buffer that gathers streamed updates until a consumer takes them. Between begin and
 * end, queue adds to the pending text or status and calls the given function only if no flush is
 * waiting; take then hands over what has gathered and allows the next post. One test runs this
 * across two threads, the other walks through the life cycle on one.
 */
#include "assistant/AssistantStreamBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace {

AssistantStreamUpdate delta(const QString &text) {
    return {AssistantStreamUpdateKind::ContentDelta, text, {}, {}};
}

AssistantStreamUpdate status(const QString &text) {
    return {AssistantStreamUpdateKind::Status, text, {}, {}};
}

TEST(AssistantStreamBuffer, DeltasFromAnotherThreadArriveWholeWithOneFlushPostedAtATime) {
    AssistantStreamBuffer buffer;
    buffer.begin();
    std::atomic<int> posted = 0;
    std::atomic<int> taken = 0;
    std::atomic<bool> overlapped = false;
    std::atomic<bool> done = false;
    QString expected;
    for (int i = 0; i < 1000; ++i)
        expected += QString::number(i) + u',';

    std::thread producer([&] {
        for (int i = 0; i < 1000; ++i) {
            buffer.queue(delta(QString::number(i) + u','), [&] {
                // More than one post not yet taken means that a second flush was requested while
                // the first was still waiting.
                if (++posted - taken > 1)
                    overlapped = true;
            });
        }
        done = true;
    });
    QString received;
    // The order of the two reads matters. Since done is set after the last queue call, seeing it
    // first and then no posted flush proves that nothing is left; read the other way round, a
    // final delta could slip in between.
    while (!done || buffer.isFlushPosted()) {
        if (!buffer.isFlushPosted())
            continue;
        // Counted first: once taken, the next post may come at once.
        ++taken;
        const auto pending = buffer.take();
        ASSERT_TRUE(pending);
        received += pending->Text;
    }
    producer.join();

    EXPECT_EQ(received, expected);
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(posted.load(), taken.load());
    EXPECT_GE(posted.load(), 1);
}

TEST(AssistantStreamBuffer, TheLatestStatusSurvivesAndNothingIsKeptOutsideStreaming) {
    AssistantStreamBuffer buffer;
    int posts = 0;
    const auto countPost = [&] { ++posts; };
    // Before begin the update is dropped and no flush is requested.
    buffer.queue(delta(u"early"_s), countPost);
    EXPECT_EQ(posts, 0);

    buffer.begin();
    // The first update posts a flush and the next three join it, so posts stays at 1. Deltas are
    // appended in order, while a later status replaces the earlier one.
    buffer.queue(status(u"Thinking…"_s), countPost);
    buffer.queue(delta(u"Hel"_s), countPost);
    buffer.queue(status(u"Working: read_file"_s), countPost);
    buffer.queue(delta(u"lo"_s), countPost);
    EXPECT_EQ(posts, 1);
    auto pending = buffer.take();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->Text, u"Hello"_s);
    EXPECT_EQ(pending->Status, u"Working: read_file"_s);
    // While streaming, taking from an empty buffer still gives a value, with empty text and no
    // status.
    pending = buffer.take();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->Text, QString());
    EXPECT_EQ(pending->Status, std::nullopt);

    // The take above cleared the waiting flush, so this update posts again. Then end discards it
    // together with its flush, and the next begin starts empty.
    buffer.queue(delta(u"dropped"_s), countPost);
    EXPECT_EQ(posts, 2);
    buffer.end();
    EXPECT_FALSE(buffer.isFlushPosted());
    EXPECT_EQ(buffer.take(), std::nullopt);
    buffer.begin();
    EXPECT_EQ(buffer.take()->Text, QString());

    // Although begin was called before, a closed buffer ignores both queue and post, so the count
    // stays at 2.
    buffer.close();
    buffer.queue(delta(u"late"_s), countPost);
    buffer.post(countPost);
    EXPECT_EQ(posts, 2);
}

} // namespace
