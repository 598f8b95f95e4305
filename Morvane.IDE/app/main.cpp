#include "App.h"
#include "KeychainSecretStore.h"

#include <QLoggingCategory>

int main(int argc, char *argv[]) {
    // The framework reports warnings and worse.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    Morvane::App app(argc, argv);
    app.setSecretStore(std::make_unique<Morvane::KeychainSecretStore>());
    app.OnFrameworkInitializationCompleted();
    return app.exec();
}
