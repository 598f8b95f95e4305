/*
 * Checks that a debug run's environment carries that run's socket path, a plain run's carries
 * none, and PATH passes through both.
 */
#include "debug/LaunchEnvironment.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(LaunchEnvironment, NamesTheDebugSocketOnlyForADebugRun) {
    QProcessEnvironment ide;
    ide.insert(u"PATH"_s, u"/usr/bin"_s);
    // A value inherited by the IDE must neither win over the session's socket nor leak into a
    // plain run.
    ide.insert(u"MORVANE_DEBUG_PIPE"_s, u"/inherited/socket"_s);

    const QProcessEnvironment debug =
        launchEnvironment(ide, u"/run/user/1000/morvane-debug-1a2b3c4d"_s);
    EXPECT_EQ(debug.value(u"MORVANE_DEBUG_PIPE"_s), u"/run/user/1000/morvane-debug-1a2b3c4d"_s);
    EXPECT_EQ(debug.value(u"PATH"_s), u"/usr/bin"_s);

    const QProcessEnvironment run = launchEnvironment(ide, QString());
    EXPECT_FALSE(run.contains(u"MORVANE_DEBUG_PIPE"_s));
    EXPECT_EQ(run.value(u"PATH"_s), u"/usr/bin"_s);
}

} // namespace
