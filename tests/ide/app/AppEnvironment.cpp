#include "app/App.h"

#include <QFontDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One application object for the whole test program, drawing off screen. It starts with a
// data folder of its own, so nothing reaches the user's files, and without a secret store,
// so nothing reaches the user's keyring; tests install a fake one.
class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
        static int argc = 1;
        static char name[] = "test_ide_app";
        static char *argv[] = {name, nullptr};
        m_application = std::make_unique<Morvane::App>(argc, argv);
        QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    }

    void TearDown() override { m_application.reset(); }

private:
    QTemporaryDir m_dataHome;
    std::unique_ptr<Morvane::App> m_application;
};

const auto *const registered = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace
