/*
 * Checks that a completion settles once and hands that result to waiters from before and after,
 * also through a copy.
 */
#include "AssistantTestSupport.h"

#include "assistant/AsyncCompletion.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(AsyncCompletionTest, EveryWaiterGetsTheFirstResult) {
    const AsyncCompletion<QString> completion;
    // Two waits are taken before the result exists, so settling has to serve more than one waiter.
    QCoro::Task<QString> waitingBefore = completion.wait();
    QCoro::Task<QString> alsoWaitingBefore = completion.wait();
    EXPECT_TRUE(completion.trySetResult(u"done"_s));
    // A later result is refused and leaves the first in place.
    EXPECT_FALSE(completion.trySetResult(u"late"_s));

    EXPECT_EQ(finish(std::move(waitingBefore)), u"done"_s);
    EXPECT_EQ(finish(std::move(alsoWaitingBefore)), u"done"_s);
    // A copy shares the result, and a wait after it settled still gets it.
    const AsyncCompletion<QString> copy = completion;
    EXPECT_EQ(finish(copy.wait()), u"done"_s);
    EXPECT_EQ(finish(completion.wait()), u"done"_s);
}

} // namespace
