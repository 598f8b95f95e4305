#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Widgets need one application object for the whole test program; without a display the
// tests draw off screen.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_ide_help";
        static char *argv[] = {name, nullptr};
        m_application = std::make_unique<QApplication>(argc, argv);
    }

    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

const auto *const registered = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
