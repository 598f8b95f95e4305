#pragma once

#include "CatppuccinPalette.h"
#include "StyleEffects.h"
#include "ThemeBrushRegistry.h"
#include "ThemeVariant.h"
#include "UserPreferences.h"

#include "editor/ThemeBrushProvider.h"

#include <QApplication>

#include <exception>
#include <memory>

class QMainWindow;

namespace Morvane {

class SecretStore;

// The application object, one per process. It owns the current preferences and the theme:
// the named theme colours, which the style sheet and every drawing add-on read, the flavour
// that chose them, and the widget palette of its light or dark variant. It also keeps the
// crash log's hooks: an exception that reaches its event dispatch is logged, reported
// through UnhandledExceptionCaught, and the process goes on.
class App : public QApplication, public ThemeBrushProvider {
    Q_OBJECT

public:
    using CatppuccinPalette = Morvane::CatppuccinPalette;

    // Starts with the default preferences and the theme colours before any flavour; the
    // widget style is Fusion under the application's style sheet.
    App(int &argc, char **argv);
    ~App() override;

    // The running application object, or null.
    static App *current();

    // Keeps the sign-in token for the preferences; none, or no call, keeps nothing.
    void setSecretStore(std::unique_ptr<SecretStore> store);

    // Start-up: crash logging, the stored preferences and theme, then the main window, which
    // listens for later launches and opens this launch's files.
    void OnFrameworkInitializationCompleted();

    const UserPreferences &Preferences() const { return m_preferences; }
    // Makes the record current, applies it and saves it; a failed save reaches the caller
    // with the record already current.
    void UpdatePreferences(const UserPreferences &preferences);
    // Hands the toolchain folder to the native builder: none when blank, else as stored.
    void ApplyPreferences();

    CatppuccinThemeFlavor CurrentThemeFlavor() const { return m_currentThemeFlavor; }
    // The stored flavour, Classic when none is stored.
    CatppuccinThemeFlavor GetDefaultThemeFlavor() const;
    // Recolours the theme for the flavour and stores the flavour when it is not stored yet,
    // then raises ThemeFlavorChanged when asked. A failed save reaches the caller after the
    // recolouring, and the event is not raised.
    void ApplyThemeFlavor(CatppuccinThemeFlavor flavor, bool raiseThemeFlavorChanged);
    ThemeVariant RequestedThemeVariant() const { return m_themeVariant; }
    static CatppuccinPalette GetPalette(CatppuccinThemeFlavor flavor);
    static QColor WithAlpha(const QColor &color, quint8 alpha);
    // Recolours one theme colour; a key the theme does not have changes nothing.
    void SetBrushColor(const QString &key, const QColor &color);
    const ThemeBrushRegistry &brushes() const { return m_brushes; }

    static void RegisterGlobalExceptionLogging();
    static void WriteExceptionLog(const QString &label, std::exception_ptr exception) noexcept;

    QMainWindow *mainWindow() const { return m_mainWindow.get(); }

    std::optional<QBrush> findBrush(const QString &key) const override;
    bool notify(QObject *receiver, QEvent *event) override;

signals:
    void ThemeFlavorChanged();
    // An exception reached the event dispatch; the message is the exception's own.
    void UnhandledExceptionCaught(const QString &message);

private:
    void setPreferences(const UserPreferences &preferences);
    void applyThemeResources();
    void createMainWindow();

    std::unique_ptr<SecretStore> m_secretStore;
    UserPreferences m_preferences;
    CatppuccinThemeFlavor m_currentThemeFlavor = CatppuccinThemeFlavor::Classic;
    ThemeVariant m_themeVariant = ThemeVariant::Default;
    ThemeBrushRegistry m_brushes;
    StyleEffects m_styleEffects;
    std::unique_ptr<QMainWindow> m_mainWindow;
};

} // namespace Morvane
