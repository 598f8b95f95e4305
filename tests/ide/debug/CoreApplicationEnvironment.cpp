#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The session accepts its connection in the event loop of the thread that made it.
class CoreApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_ide_debug";
        static char *argv[] = {name, nullptr};
        m_application = std::make_unique<QCoreApplication>(argc, argv);
    }

    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_application;
};

const auto *const registered = ::testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment);

} // namespace
