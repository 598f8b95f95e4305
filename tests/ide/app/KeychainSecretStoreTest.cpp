#include "app/KeychainSecretStore.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

// The session bus is pointed at nothing, so no keyring is reached, and none is touched.
TEST(KeychainSecretStore, WithoutAReachableKeyringNothingIsKeptAndNothingFound) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    qunsetenv("DISPLAY");
    KeychainSecretStore store(u"Morvane IDE test"_s, std::chrono::seconds(10));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(store.Write(u"handle"_s, u"gho_secret123"_s));
    EXPECT_FALSE(store.Read(u"handle"_s));
    store.Remove(u"handle"_s);
    // Told at once, not after waiting out the patience.
    EXPECT_LT(clock.elapsed(), 5000);
}

} // namespace
} // namespace Morvane
