#pragma once

#include "ThemeTestSupport.h"

#include "app/FolderPicker.h"
#include "workbench/MainWindow.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QDialog;

namespace Morvane::Testing {

// A folder picker that answers with a folder given in advance, or with nothing.
class FakeFolderPicker final : public FolderPicker {
public:
    bool CanPickFolders() const override { return canPick; }
    QCoro::Task<std::optional<QString>> PickFolderAsync(QWidget *owner, QString title) override;

    bool canPick = true;
    std::optional<QString> answer;
    QStringList titles;
};

// A main window shown off screen over a fresh data folder in the Classic flavour, whose
// dialogs offer DejaVu Sans Mono as the one installed font and pick folders with a fake.
class MainWindowTest : public ThemeTest {
protected:
    MainWindowTest();

    MainWindow &window() { return *m_window; }
    // Builds the window anew with other dialog sources.
    void rebuildWindow(MainWindowDialogSources sources);

    template <typename Control>
    Control *control(const char *name) {
        Control *found = m_window->findChild<Control *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QString output();
    QString status();
    // Waits until the window's status reads the text.
    bool waitForStatus(const QString &text);
    // The dialog of the type that the window shows now, waiting for it to open.
    template <typename Dialog>
    Dialog *openedDialog() {
        Dialog *dialog = nullptr;
        waitFor([&] {
            dialog = m_window->findChild<Dialog *>();
            return dialog && dialog->isVisible();
        });
        return dialog;
    }
    static bool waitFor(const std::function<bool()> &condition);

    std::shared_ptr<FakeFolderPicker> folderPicker = std::make_shared<FakeFolderPicker>();

private:
    std::unique_ptr<MainWindow> m_window;
};

// The text of a menu item without its gesture, and the gesture it shows.
QString menuHeader(const QAction &item);
QString shownGesture(const QAction &item);

} // namespace Morvane::Testing
