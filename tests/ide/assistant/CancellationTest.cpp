/*
 * Checks that a token follows its source and that a cancelled delay ends with an error instead of
 * running its full time.
 */
#include "AssistantTestSupport.h"

#include "assistant/OperationCanceledError.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

TEST(CancellationTest, ATokenReportsTheRequestOfItsSource) {
    CancellationSource source;
    const CancellationToken token = source.token();
    EXPECT_FALSE(token.isCancellationRequested());
    EXPECT_NO_THROW(token.throwIfCancellationRequested());
    source.cancel();
    // A second cancel is allowed and changes nothing.
    source.cancel();
    EXPECT_TRUE(token.isCancellationRequested());
    EXPECT_THROW(token.throwIfCancellationRequested(), OperationCanceledError);
    EXPECT_FALSE(CancellationToken().isCancellationRequested());
}

TEST(CancellationTest, ADelayEndsEarlyWithACancellationError) {
    CancellationSource source;
    // The timer fires only once finish() runs the event loop, so the cancel arrives while the
    // one-hour delay is pending.
    QTimer::singleShot(0, [&source] { source.cancel(); });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(
        errorOf<OperationCanceledError>(cancellableDelay(std::chrono::hours(1), source.token())),
        u"The operation was canceled.");
    EXPECT_LT(elapsed.elapsed(), 10'000);

    // The source stays cancelled, so a new delay on its token fails as well.
    EXPECT_THROW(finish(cancellableDelay(std::chrono::milliseconds(1), source.token())),
                 OperationCanceledError);
    EXPECT_NO_THROW(finish(cancellableDelay(std::chrono::milliseconds(1), CancellationToken())));
}
