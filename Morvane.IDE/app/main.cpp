#include "App.h"
#include "KeychainSecretStore.h"
#include "SingleInstanceLaunchCoordinator.h"

#include <QLoggingCategory>

int main(int argc, char *argv[]) {
    using Morvane::SingleInstanceLaunchCoordinator;
    // A launch with files that the running instance has taken over ends here, without a window.
    if (SingleInstanceLaunchCoordinator::TryForwardLaunchToExistingInstanceOrInitialize(
            Morvane::launchArguments(argc, argv)))
        return 0;
    // The framework reports warnings and worse.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    Morvane::App app(argc, argv);
    app.setSecretStore(std::make_unique<Morvane::KeychainSecretStore>());
    app.OnFrameworkInitializationCompleted();
    return app.exec();
}
