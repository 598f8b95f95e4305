/*
 * Holds the state shared by the whole program and carries changes of it to where they take effect.
 * Preferences become current through setPreferences, which also updates the crash log; colours go
 * into the brush registry and reach the widgets when applyThemeResources rebuilds the palette and
 * the style sheet. Start-up reads the preferences before it takes the flavour from them, and
 * creates the main window last. An exception from event delivery is caught in notify and the
 * program continues, while one that ends in std::terminate is logged before the process stops.
 */
#include "App.h"

#include "ApplicationStyleSheet.h"
#include "CrashLog.h"
#include "SecretStore.h"
#include "SingleInstanceLaunchCoordinator.h"
#include "ThemeBrushColors.h"
#include "UserPreferencesStore.h"

#include "codegen/NativeExecutableBuilder.h"
#include "workbench/MainWindow.h"

#include <QStyleFactory>

#include <cstdlib>

namespace Morvane {

namespace {

// Null until registration finds an earlier handler. It is a global because a terminate handler is
// a plain function without state of its own.
std::terminate_handler previousTerminateHandler = nullptr;

[[noreturn]] void logProcessException() {
    CrashLog::write(processExceptionLabel, std::current_exception());
    if (previousTerminateHandler)
        previousTerminateHandler();
    // Reached when there is no earlier handler or it returns; a terminate handler must not return.
    std::abort();
}

} // namespace

App::App(int &argc, char **argv)
    : QApplication(argc, argv) {
    installThemeBrushProvider(this);
    // Fonts and colours of the style sheet reach child widgets the way a window's do.
    setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installEventFilter(&m_styleEffects);
    applyThemeResources();
}

App::~App() {
    // The window goes first, while the style effects, brushes and secret store are still in place
    // for its destructor. The global pointers are cleared next, before the members behind them are
    // destroyed.
    m_mainWindow.reset();
    removeEventFilter(&m_styleEffects);
    installThemeBrushProvider(nullptr);
    installSecretStore(nullptr);
}

App *App::current() {
    return qobject_cast<App *>(QCoreApplication::instance());
}

void App::setSecretStore(std::unique_ptr<SecretStore> store) {
    // Installed before the assignment below destroys the previous store, so the installed pointer
    // is not left on a dead object.
    installSecretStore(store.get());
    m_secretStore = std::move(store);
}

void App::OnFrameworkInitializationCompleted() {
    // Comes first so that a failure in the later steps is already logged.
    RegisterGlobalExceptionLogging();
    setPreferences(UserPreferencesStore::Load());
    ApplyPreferences();
    try {
        ApplyThemeFlavor(GetDefaultThemeFlavor(), false);
    } catch (...) {
        // The flavour holds for this session; the preferences stay as they were read.
        WriteExceptionLog(startupSaveExceptionLabel, std::current_exception());
    }
    createMainWindow();
}

void App::UpdatePreferences(const UserPreferences &preferences) {
    setPreferences(preferences);
    ApplyPreferences();
    UserPreferencesStore::Save(m_preferences);
}

void App::ApplyPreferences() {
    const std::optional<QString> &path = m_preferences.ToolchainPath;
    NativeExecutableBuilder::SetToolchainPathOverride(
        path && !path->trimmed().isEmpty() ? path : std::nullopt);
}

CatppuccinThemeFlavor App::GetDefaultThemeFlavor() const {
    return m_preferences.ThemeFlavor.value_or(CatppuccinThemeFlavor::Classic);
}

void App::ApplyThemeFlavor(CatppuccinThemeFlavor flavor, bool raiseThemeFlavorChanged) {
    m_currentThemeFlavor = flavor;
    m_themeVariant =
        flavor == CatppuccinThemeFlavor::Latte ? ThemeVariant::Light : ThemeVariant::Dark;
    // The colours are all set before one rebuild of the style sheet; going through SetBrushColor
    // would rebuild it for every changed colour.
    for (const ThemeBrushColor &brush : themeBrushColors(flavor))
        m_brushes.setColor(brush.Key, brush.Color);
    applyThemeResources();

    // An empty optional differs from any flavour, so a first start stores Classic although it is
    // also the default. With Mocha stored and Mocha applied, nothing is written.
    if (m_preferences.ThemeFlavor != flavor) {
        UserPreferences changed = m_preferences;
        changed.ThemeFlavor = flavor;
        setPreferences(changed);
        UserPreferencesStore::Save(m_preferences);
    }
    if (raiseThemeFlavorChanged)
        emit ThemeFlavorChanged();
}

App::CatppuccinPalette App::GetPalette(CatppuccinThemeFlavor flavor) {
    return catppuccinPalette(flavor);
}

QColor App::WithAlpha(const QColor &color, quint8 alpha) {
    return withAlpha(color, alpha);
}

void App::SetBrushColor(const QString &key, const QColor &color) {
    if (m_brushes.setColor(key, color))
        applyThemeResources();
}

void App::RegisterGlobalExceptionLogging() {
    const std::terminate_handler previous = std::set_terminate(logProcessException);
    // A second registration gets this same handler back; keeping it as the previous one would make
    // the handler call itself endlessly.
    if (previous != logProcessException)
        previousTerminateHandler = previous;
}

void App::WriteExceptionLog(const QString &label, std::exception_ptr exception) noexcept {
    CrashLog::write(label, exception);
}

std::optional<QBrush> App::findBrush(const QString &key) const {
    const std::optional<QColor> color = m_brushes.color(key);
    if (!color)
        return std::nullopt;
    return QBrush(*color);
}

bool App::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        WriteExceptionLog(uiThreadExceptionLabel, error);
        // A slot connected to the signal can throw as well. That exception is only logged, since
        // reporting it through the same signal could fail again in the same way.
        try {
            emit UnhandledExceptionCaught(exceptionMessage(error));
        } catch (...) {
            WriteExceptionLog(uiThreadExceptionLabel, std::current_exception());
        }
        return false;
    }
}

void App::setPreferences(const UserPreferences &preferences) {
    m_preferences = preferences;
    // Replaces the whole list, so a new token is hidden as soon as its record is current, and a
    // record without a token empties the list.
    CrashLog::setHiddenTexts(preferences.AssistantCachedToken
                                 ? QStringList{*preferences.AssistantCachedToken}
                                 : QStringList());
}

void App::applyThemeResources() {
    setPalette(themeVariantPalette(m_themeVariant));
    setStyleSheet(applicationStyleSheet(m_brushes));
}

void App::createMainWindow() {
    m_mainWindow.reset();
    auto window = std::make_unique<MainWindow>();
    window->show();
    MainWindow *opener = window.get();
    // Later launches hand their files to this window, when this process holds the instance.
    SingleInstanceLaunchCoordinator::StartListening(
        opener, [opener](const QStringList &paths) { return opener->OpenFilesAsync(paths); });
    // This launch's own files open once the window is up.
    if (const QStringList launchPaths = SingleInstanceLaunchCoordinator::LaunchPaths();
        !launchPaths.isEmpty()) {
        // Queued, so the files open from the event loop after this function has returned. The
        // window is the context object, so the call is dropped if the window is destroyed first.
        QMetaObject::invokeMethod(
            opener, [opener, launchPaths] { opener->OpenFilesAsync(launchPaths); },
            Qt::QueuedConnection);
    }
    // Until here the local pointer owns the window, so an exception above destroys it and leaves
    // mainWindow() null.
    m_mainWindow = std::move(window);
}

} // namespace Morvane
