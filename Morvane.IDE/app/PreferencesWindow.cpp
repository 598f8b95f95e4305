/*
 * Fills the dialog's controls from the constructor's arguments and reads them back on demand. No
 * edited value is kept in a member: each getter asks its control, so it reflects the present state
 * even before OK, and after Cancel it still returns the edits. Callers must therefore check the
 * dialog's result before using the getters. The numeric and path boxes are validated only when
 * read, which is why OK closes without complaint. Browse runs as a coroutine and changes nothing
 * but the path box.
 */
#include "PreferencesWindow.h"

#include "ui_PreferencesWindow.h"

#include "EditorFontChoices.h"
#include "FolderPicker.h"
#include "PreferencesFieldText.h"

#include <QFontDatabase>

namespace Morvane {

namespace {

constexpr int windowWidth = 500;
constexpr int windowMinimumWidth = 460;
constexpr int windowMinimumHeight = 236;

// A box in the third state counts as checked.
bool isTicked(const QCheckBox *box) {
    return box->checkState() != Qt::Unchecked;
}

} // namespace

PreferencesWindow::PreferencesWindow(const std::optional<QString> &toolchainPath, bool saveOnRun,
                                     bool trimTrailingSpacesOnSave, bool showLineNumbers,
                                     bool showScopeGuides, bool showRoutineSeparators,
                                     const std::optional<QString> &editorFontFamily,
                                     double editorFontSize, bool autoIndent,
                                     bool autoCloseControlBlocks, bool useTabs, qint32 indentSize,
                                     std::shared_ptr<FolderPicker> folderPicker,
                                     const std::optional<QStringList> &installedFontFamilies,
                                     QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::PreferencesWindow>())
    , m_folderPicker(std::move(folderPicker)) {
    // Creates the controls, so it must come before every use of m_ui's members below.
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, &PreferencesWindow::Ok_Click);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &PreferencesWindow::Cancel_Click);
    connect(m_ui->browseButton, &QPushButton::clicked, this, &PreferencesWindow::Browse_Click);

    m_ui->ToolchainPathTextBox->setText(toolchainPath.value_or(QString()));
    m_ui->SaveOnRunCheckBox->setChecked(saveOnRun);
    m_ui->TrimTrailingSpacesOnSaveCheckBox->setChecked(trimTrailingSpacesOnSave);
    m_ui->ShowLineNumbersCheckBox->setChecked(showLineNumbers);
    m_ui->ShowScopeGuidesCheckBox->setChecked(showScopeGuides);
    m_ui->ShowRoutineSeparatorsCheckBox->setChecked(showRoutineSeparators);
    m_ui->AutoIndentCheckBox->setChecked(autoIndent);
    m_ui->AutoCloseControlBlocksCheckBox->setChecked(autoCloseControlBlocks);
    m_ui->UseTabsRadioButton->setChecked(useTabs);
    m_ui->UseSpacesRadioButton->setChecked(!useTabs);
    m_ui->IndentSizeTextBox->setText(QString::number(indentSize));
    // Connected after the initial choice is set, so filling the controls does not run the slot. A
    // later switch between the buttons toggles both and may run it twice, which is harmless
    // because it only reapplies the current state.
    for (QRadioButton *style : {m_ui->UseTabsRadioButton, m_ui->UseSpacesRadioButton})
        connect(style, &QRadioButton::toggled, this,
                &PreferencesWindow::IndentStyleRadioButton_IsCheckedChanged);
    // No signal has reported the initial choice, so the indent size controls are brought in line
    // with it here.
    UpdateIndentSizeVisibility();
    ConfigureEditorFontChoices(editorFontFamily,
                               installedFontFamilies.value_or(QFontDatabase::families()));
    m_ui->EditorFontSizeTextBox->setText(formatEditorFontSize(editorFontSize));

    setMinimumSize(windowMinimumWidth, windowMinimumHeight);
    // Not resizable: as wide as asked, as tall as the content.
    setFixedSize(windowWidth, std::max(windowMinimumHeight, sizeHint().height()));
}

// Defined here, where Ui::PreferencesWindow is complete; the unique_ptr could not delete the type
// that the header only declares.
PreferencesWindow::~PreferencesWindow() = default;

std::optional<QString> PreferencesWindow::ToolchainPath() const {
    return readToolchainPath(m_ui->ToolchainPathTextBox->text());
}

bool PreferencesWindow::SaveOnRun() const {
    return isTicked(m_ui->SaveOnRunCheckBox);
}

bool PreferencesWindow::TrimTrailingSpacesOnSave() const {
    return isTicked(m_ui->TrimTrailingSpacesOnSaveCheckBox);
}

bool PreferencesWindow::ShowLineNumbers() const {
    return isTicked(m_ui->ShowLineNumbersCheckBox);
}

bool PreferencesWindow::ShowScopeGuides() const {
    return isTicked(m_ui->ShowScopeGuidesCheckBox);
}

bool PreferencesWindow::ShowRoutineSeparators() const {
    return isTicked(m_ui->ShowRoutineSeparatorsCheckBox);
}

bool PreferencesWindow::AutoIndent() const {
    return isTicked(m_ui->AutoIndentCheckBox);
}

bool PreferencesWindow::AutoCloseControlBlocks() const {
    return isTicked(m_ui->AutoCloseControlBlocksCheckBox);
}

bool PreferencesWindow::UseTabs() const {
    return m_ui->UseTabsRadioButton->isChecked();
}

// The box is read even while it is hidden under tabs, so the size survives a switch of style. A
// text such as "20" is out of range and gives 4.
qint32 PreferencesWindow::IndentSize() const {
    return readIndentSize(m_ui->IndentSizeTextBox->text());
}

QString PreferencesWindow::EditorFontFamily() const {
    // The box shows the chosen item while its text still names it; typed text otherwise.
    const QComboBox *box = m_ui->EditorFontFamilyComboBox;
    // The comparison ignores case, so with "Mono" selected, typing "mono" still returns "Mono" in
    // the list's spelling. Typing "Mon" no longer names the item and comes back as typed. An index
    // of -1 means that nothing is selected.
    const int selected = box->currentIndex();
    if (selected >= 0 &&
        box->itemText(selected).compare(box->currentText(), Qt::CaseInsensitive) == 0)
        return box->itemText(selected);
    return box->currentText();
}

double PreferencesWindow::EditorFontSize() const {
    return readEditorFontSize(m_ui->EditorFontSizeTextBox->text());
}

// The action is taken by value so that it stays alive in the coroutine's frame while it is
// awaited. It is also called inside the try, so an exception thrown before it returns a task is
// dropped too.
QCoro::Task<> PreferencesWindow::RunGuardedAsync(std::function<QCoro::Task<>()> action) {
    try {
        co_await action();
    } catch (...) {
        // A folder that cannot be picked leaves the path as it is.
    }
}

void PreferencesWindow::Ok_Click() {
    accept();
}

void PreferencesWindow::Cancel_Click() {
    reject();
}

void PreferencesWindow::Browse_Click() {
    // The returned task is not kept: the coroutine starts at once and carries on after this slot
    // returns. The guard matters because nobody is left to receive an exception.
    RunGuardedAsync([this] { return BrowseAsync(); });
}

void PreferencesWindow::IndentStyleRadioButton_IsCheckedChanged() {
    UpdateIndentSizeVisibility();
}

QCoro::Task<> PreferencesWindow::BrowseAsync() {
    if (!m_folderPicker || !m_folderPicker->CanPickFolders())
        co_return;
    const std::optional<QString> folder =
        co_await m_folderPicker->PickFolderAsync(this, QStringLiteral("Select Toolchain Folder"));
    // No folder or a blank one keeps the present path. The text is set untrimmed; ToolchainPath
    // trims it when it is read.
    if (folder && !folder->trimmed().isEmpty())
        m_ui->ToolchainPathTextBox->setText(*folder);
}

void PreferencesWindow::ConfigureEditorFontChoices(const std::optional<QString> &family,
                                                   const QStringList &installedFamilies) {
    // The list, the selected index and the text are chosen together, so the text can name a family
    // that the list does not select.
    const EditorFontChoices choices = editorFontChoices(installedFamilies, family);
    QComboBox *box = m_ui->EditorFontFamilyComboBox;
    box->clear();
    box->addItems(choices.Items);
    box->setCurrentIndex(choices.SelectedIndex);
    // Must come last: selecting an item replaces the edit text with that item's name.
    box->setEditText(choices.Text);
}

void PreferencesWindow::UpdateIndentSizeVisibility() {
    // Label and box are switched together, and only the spaces button decides.
    const bool spaces = m_ui->UseSpacesRadioButton->isChecked();
    m_ui->IndentSizeLabel->setVisible(spaces);
    m_ui->IndentSizeTextBox->setVisible(spaces);
}

} // namespace Morvane
