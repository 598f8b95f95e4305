#pragma once

#include <QCoroTask>

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class PreferencesWindow;
}

namespace Morvane {

class FolderPicker;

// The Preferences dialog: edits the values it is given and, after OK (result Accepted),
// gives them back as read from its controls. It neither reads nor writes the preferences
// store. Every way of closing it other than OK is Cancel.
class PreferencesWindow : public QDialog {
    Q_OBJECT

public:
    // The installed font families come from the system unless given; without a folder
    // picker Browse does nothing.
    PreferencesWindow(const std::optional<QString> &toolchainPath, bool saveOnRun,
                      bool trimTrailingSpacesOnSave, bool showLineNumbers, bool showScopeGuides,
                      bool showRoutineSeparators, const std::optional<QString> &editorFontFamily,
                      double editorFontSize, bool autoIndent, bool autoCloseControlBlocks,
                      bool useTabs, qint32 indentSize,
                      std::shared_ptr<FolderPicker> folderPicker = nullptr,
                      const std::optional<QStringList> &installedFontFamilies = std::nullopt,
                      QWidget *parent = nullptr);
    ~PreferencesWindow() override;

    std::optional<QString> ToolchainPath() const;
    bool SaveOnRun() const;
    bool TrimTrailingSpacesOnSave() const;
    bool ShowLineNumbers() const;
    bool ShowScopeGuides() const;
    bool ShowRoutineSeparators() const;
    bool AutoIndent() const;
    bool AutoCloseControlBlocks() const;
    bool UseTabs() const;
    qint32 IndentSize() const;
    QString EditorFontFamily() const;
    double EditorFontSize() const;

    // Awaits the action and drops whatever it throws.
    static QCoro::Task<> RunGuardedAsync(std::function<QCoro::Task<>()> action);

private slots:
    void Ok_Click();
    void Cancel_Click();
    void Browse_Click();
    void IndentStyleRadioButton_IsCheckedChanged();

private:
    QCoro::Task<> BrowseAsync();
    void ConfigureEditorFontChoices(const std::optional<QString> &family,
                                    const QStringList &installedFamilies);
    void UpdateIndentSizeVisibility();

    std::unique_ptr<Ui::PreferencesWindow> m_ui;
    std::shared_ptr<FolderPicker> m_folderPicker;
};

} // namespace Morvane
