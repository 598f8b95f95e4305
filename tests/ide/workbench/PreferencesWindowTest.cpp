/*
 * Checks the preferences dialog at three levels: the plain functions for font sizes and font
 * choices, a dialog built directly from known values, and the dialog as the main window's menu
 * action opens it. The direct tests build it with preferencesWindow, look controls up by object
 * name and read the edited values back through the dialog's getters. The PreferencesCommand tests
 * follow a whole command and compare the output, the status, the record in memory and the stored
 * file. Object names are part of the contract here, since a renamed control fails its lookup.
 */
#include "MainWindowTestSupport.h"

#include "app/EditorFontChoices.h"
#include "app/PreferencesFieldText.h"
#include "app/PreferencesWindow.h"
#include "app/UserPreferencesStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <stdexcept>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::FakeFolderPicker;
using Testing::MainWindowTest;

// Passed in as the installed families, so the choices offered do not depend on the fonts of the
// machine that runs the tests.
const QStringList dejaVuOnly = {u"DejaVu Sans Mono"_s};

std::unique_ptr<PreferencesWindow>
preferencesWindow(std::optional<QString> family = u"DejaVu Sans Mono"_s, double size = 14,
                  bool useTabs = false, std::shared_ptr<FolderPicker> picker = nullptr,
                  QStringList installed = dejaVuOnly) {
    // The flags are positional: save on run, trim, line numbers, scope guides and routine
    // separators, then after the font auto indent and auto close. Neighbouring flags differ, so
    // two swapped arguments show up in the test that reads the check boxes. The indent size of 2
    // differs from the stand-by value 4.
    return std::make_unique<PreferencesWindow>(u"/opt/llvm"_s, true, false, true, false, true,
                                               family, size, false, true, useTabs, 2,
                                               std::move(picker), installed);
}

// Finds a control by type and object name anywhere below the dialog. ASSERT macros need a function
// returning void, so a miss is only recorded here and null goes back to the caller, where using it
// would crash the test.
template <typename Control>
Control *part(QWidget &dialog, const char *name) {
    auto *found = dialog.findChild<Control *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Replaces the text through key events, as a user would. The Delete matters for an empty text:
// keyClicks then sends nothing, and without it the old content would remain.
void retype(QLineEdit *box, const QString &text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

TEST(PreferencesWindow, FillsItsControlsFromTheGivenValues) {
    const auto dialog = preferencesWindow(u"DejaVu Sans Mono"_s, 10.5);
    EXPECT_EQ(dialog->windowTitle(), u"Preferences"_s);
    EXPECT_EQ(part<QLineEdit>(*dialog, "ToolchainPathTextBox")->text(), u"/opt/llvm"_s);
    EXPECT_EQ(part<QLineEdit>(*dialog, "ToolchainPathTextBox")->placeholderText(),
              u"Use default bundled toolchain"_s);
    const std::pair<const char *, bool> boxes[] = {{"SaveOnRunCheckBox", true},
                                                   {"TrimTrailingSpacesOnSaveCheckBox", false},
                                                   {"ShowLineNumbersCheckBox", true},
                                                   {"ShowScopeGuidesCheckBox", false},
                                                   {"ShowRoutineSeparatorsCheckBox", true},
                                                   {"AutoIndentCheckBox", false},
                                                   {"AutoCloseControlBlocksCheckBox", true}};
    for (const auto &[name, checked] : boxes)
        EXPECT_EQ(part<QCheckBox>(*dialog, name)->isChecked(), checked) << name;
    EXPECT_TRUE(part<QRadioButton>(*dialog, "UseSpacesRadioButton")->isChecked());
    EXPECT_EQ(part<QLineEdit>(*dialog, "IndentSizeTextBox")->text(), u"2"_s);
    EXPECT_EQ(part<QLineEdit>(*dialog, "EditorFontSizeTextBox")->text(), u"10.5"_s);
    // A whole size is shown without decimals. The unnamed dialog lives until the end of the full
    // expression, so its box is still valid when the text is read.
    EXPECT_EQ(preferencesWindow(std::nullopt, 14)
                  ->findChild<QLineEdit *>(u"EditorFontSizeTextBox"_s)
                  ->text(),
              u"14"_s);
    EXPECT_EQ(dialog->width(), 500);
    EXPECT_GE(dialog->height(), 236);
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
}

TEST(PreferencesWindow, ReadsItsBoxesBackWithTheirStandByValues) {
    const auto dialog = preferencesWindow();
    auto *indent = part<QLineEdit>(*dialog, "IndentSizeTextBox");
    // 16 is still accepted while 0 and 17 are not, and rejected text reads as 4, not as the 2 the
    // dialog was opened with. Surrounding spaces and a plus sign do no harm.
    const std::pair<QString, qint32> indents[] = {{u"0"_s, 4},  {u"17"_s, 4},  {u"abc"_s, 4},
                                                  {u""_s, 4},   {u"16"_s, 16}, {u" 8 "_s, 8},
                                                  {u"+3"_s, 3}, {u"-2"_s, 4}};
    for (const auto &[text, size] : indents) {
        retype(indent, text);
        EXPECT_EQ(dialog->IndentSize(), size) << text.toStdString();
    }
    auto *fontSize = part<QLineEdit>(*dialog, "EditorFontSizeTextBox");
    // Both limits belong to the range: 6 and 72 are kept, 5.9 and 73 give 14. "nan" needs its own
    // case because ordered comparisons with NaN are false, so a check for too small or too large
    // alone would let it pass.
    const std::pair<QString, double> fontSizes[] = {
        {u"5.9"_s, 14}, {u"73"_s, 14},  {u"72"_s, 72}, {u"6"_s, 6},    {u" 10.5 "_s, 10.5},
        {u"1e1"_s, 10}, {u"big"_s, 14}, {u""_s, 14},   {u"nan"_s, 14}, {u"-12"_s, 14}};
    for (const auto &[text, size] : fontSizes) {
        retype(fontSize, text);
        EXPECT_EQ(dialog->EditorFontSize(), size) << text.toStdString();
    }
    auto *path = part<QLineEdit>(*dialog, "ToolchainPathTextBox");
    // A blank path reads as no path at all, the state the placeholder describes as the bundled
    // toolchain. Only the ends are trimmed, so the space inside "llvm 15" survives.
    const std::pair<QString, std::optional<QString>> paths[] = {
        {u"   "_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"  /opt/llvm 15  "_s, u"/opt/llvm 15"_s}};
    for (const auto &[text, expected] : paths) {
        retype(path, text);
        EXPECT_EQ(dialog->ToolchainPath(), expected) << text.toStdString();
    }
    auto *autoIndent = part<QCheckBox>(*dialog, "AutoIndentCheckBox");
    autoIndent->setTristate(true);
    // A partially checked box has to read as a plain true, since the preference has no third
    // state.
    autoIndent->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(dialog->AutoIndent());
}

TEST(PreferencesWindow, FontSizesAreWrittenWithAtMostTwoDecimals) {
    // Trailing zeros are dropped, so 14 does not become 14.00. 9.125 is exact in binary and thus a
    // real tie between 9.12 and 9.13, which shows that ties round up.
    const std::pair<double, QString> sizes[] = {
        {14, u"14"_s}, {10.5, u"10.5"_s}, {12.25, u"12.25"_s}, {9.125, u"9.13"_s}, {72, u"72"_s}};
    for (const auto &[size, text] : sizes)
        EXPECT_EQ(formatEditorFontSize(size), text) << size;
    // Writing and reading have to use the same locale, or the decimal comma written here could not
    // be read back as 10.5.
    EXPECT_EQ(formatEditorFontSize(10.5, QLocale(QLocale::German)), u"10,5"_s);
    EXPECT_EQ(readEditorFontSize(u"10,5"_s, QLocale(QLocale::German)), 10.5);
}

TEST(PreferencesWindow, OffersTheInstalledPreferredFontsOrTheWholeList) {
    // With no preferred family installed, the whole preferred list is offered instead of an empty
    // one. The installed Noto Sans is not added to it.
    const EditorFontChoices none = editorFontChoices({u"Noto Sans"_s}, u"Consolas"_s);
    EXPECT_EQ(none.Items, preferredEditorFontFamilies());
    EXPECT_EQ(none.Items.size(), 12);
    EXPECT_EQ(none.SelectedIndex, 0);

    // A current family that is not installed goes in front of the installed preferred ones, so it
    // stays selectable. Arial is installed but not preferred and is left out.
    const EditorFontChoices two =
        editorFontChoices({u"Menlo"_s, u"Arial"_s, u"Consolas"_s}, u"JetBrains Mono"_s);
    EXPECT_EQ(two.Items, (QStringList{u"JetBrains Mono"_s, u"Consolas"_s, u"Menlo"_s}));
    EXPECT_EQ(two.SelectedIndex, 0);
    EXPECT_EQ(two.Text, u"JetBrains Mono"_s);

    // Without a current family the first item is selected and shown. A blank name counts as unset
    // too, as the check with three spaces shows.
    const EditorFontChoices unset = editorFontChoices({u"Consolas"_s}, std::nullopt);
    EXPECT_EQ(unset.Text, u"Consolas"_s);
    EXPECT_EQ(unset.SelectedIndex, 0);
    EXPECT_EQ(editorFontChoices({}, u"   "_s).Text, u"Consolas"_s);

    // Installed names keep their spelling, once each, sorted ignoring case.
    const EditorFontChoices spelled = editorFontChoices(
        {u"menlo"_s, u"Menlo"_s, u" "_s, u""_s, u"dejavu sans mono"_s, u"Consolas"_s},
        u" consolas "_s);
    EXPECT_EQ(spelled.Items, (QStringList{u"Consolas"_s, u"dejavu sans mono"_s, u"menlo"_s}));
    EXPECT_EQ(spelled.SelectedIndex, 0);
    // The current name is matched to an item ignoring case and outer spaces, hence index 0, but
    // the text keeps its own spelling apart from the trimming.
    EXPECT_EQ(spelled.Text, u"consolas"_s);

    const auto dialog =
        preferencesWindow(u"JetBrains Mono"_s, 14, false, nullptr, {u"Consolas"_s, u"Menlo"_s});
    auto *box = part<QComboBox>(*dialog, "EditorFontFamilyComboBox");
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), u"JetBrains Mono"_s);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(dialog->EditorFontFamily(), u"JetBrains Mono"_s);
    // The items are JetBrains Mono, Consolas and Menlo, so index 2 is Menlo.
    box->setCurrentIndex(2);
    EXPECT_EQ(dialog->EditorFontFamily(), u"Menlo"_s);
    // The box also takes a family that is not in its list. Selecting everything first makes the
    // typed name replace "Menlo" instead of extending it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), u"Iosevka Term"_s);
    EXPECT_EQ(dialog->EditorFontFamily(), u"Iosevka Term"_s);
}

TEST(PreferencesWindow, TabsHideTheIndentSize) {
    const auto dialog = preferencesWindow();
    // A child widget is visible only while its window is shown, so without this call the first
    // check would fail whatever the radio buttons say.
    dialog->show();
    auto *size = part<QLineEdit>(*dialog, "IndentSizeTextBox");
    auto *label = part<QLabel>(*dialog, "IndentSizeLabel");
    EXPECT_TRUE(size->isVisible());
    QTest::mouseClick(part<QRadioButton>(*dialog, "UseTabsRadioButton"), Qt::LeftButton);
    EXPECT_TRUE(dialog->UseTabs());
    EXPECT_FALSE(size->isVisible());
    EXPECT_FALSE(label->isVisible());
    QTest::mouseClick(part<QRadioButton>(*dialog, "UseSpacesRadioButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog->UseTabs());
    EXPECT_TRUE(size->isVisible());
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(preferencesWindow(u"Consolas"_s, 14, true)
                     ->findChild<QLineEdit *>(u"IndentSizeTextBox"_s)
                     ->isVisibleTo(nullptr));
}

class ThrowingFolderPicker final : public FolderPicker {
public:
    bool CanPickFolders() const override { return true; }
    // Without a co_await or co_return this is an ordinary function, so the exception leaves the
    // call itself before any task exists.
    QCoro::Task<std::optional<QString>> PickFolderAsync(QWidget *, QString) override {
        throw std::runtime_error("no portal");
    }
};

TEST(PreferencesWindow, BrowseTakesAPickedFolderAndIgnoresEverythingElse) {
    // The test keeps its own pointer to the picker and can therefore change the answer between
    // clicks on the same dialog.
    auto picker = std::make_shared<FakeFolderPicker>();
    const auto dialog = preferencesWindow(u"Consolas"_s, 14, false, picker);
    auto *path = part<QLineEdit>(*dialog, "ToolchainPathTextBox");
    auto *browse = part<QPushButton>(*dialog, "browseButton");

    picker->answer = u"/opt/toolchain"_s;
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(path->text(), u"/opt/toolchain"_s);
    EXPECT_EQ(picker->titles, QStringList{u"Select Toolchain Folder"_s});
    // A cancelled choice and a blank folder name both leave the earlier path in the box.
    for (const std::optional<QString> &ignored :
         {std::optional<QString>(), std::optional(u"  "_s)}) {
        picker->answer = ignored;
        QTest::mouseClick(browse, Qt::LeftButton);
        EXPECT_EQ(path->text(), u"/opt/toolchain"_s);
    }
    picker->canPick = false;
    picker->answer = u"/elsewhere"_s;
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(path->text(), u"/opt/toolchain"_s);
    // Four clicks but three titles: one accepted answer and two ignored ones. With canPick off,
    // the picker is not even asked.
    EXPECT_EQ(picker->titles.size(), 3);

    const auto failing =
        preferencesWindow(u"Consolas"_s, 14, false, std::make_shared<ThrowingFolderPicker>());
    // The exception must not escape the click, and the path given at construction stays.
    QTest::mouseClick(part<QPushButton>(*failing, "browseButton"), Qt::LeftButton);
    EXPECT_EQ(part<QLineEdit>(*failing, "ToolchainPathTextBox")->text(), u"/opt/llvm"_s);
}

using PreferencesCommand = MainWindowTest;

TEST_F(PreferencesCommand, ClosingTheDialogByItsTitleBarIsCancelAndWritesNothing) {
    const QByteArray stored = Testing::readBytes(dataHome.preferencesFile());
    const QString before = output();
    const QString statusBefore = status();
    control<QAction>("PreferencesMenuItem")->trigger();
    auto *dialog = openedDialog<PreferencesWindow>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->parentWidget(), &window());
    // An edit that closing has to discard; without it the comparisons below would prove little.
    part<QCheckBox>(*dialog, "SaveOnRunCheckBox")->setChecked(false);
    dialog->close();
    // The dialog has to be gone from the window's children, not merely hidden. The short wait
    // after it gives a late write or message time to show.
    ASSERT_TRUE(waitFor([&] { return window().findChildren<PreferencesWindow *>().isEmpty(); }));
    QTest::qWait(20);
    EXPECT_EQ(output(), before);
    EXPECT_EQ(status(), statusBefore);
    EXPECT_EQ(Testing::readBytes(dataHome.preferencesFile()), stored);
    EXPECT_TRUE(app().Preferences().SaveOnRun);
}

TEST_F(PreferencesCommand, OkStoresTheEditedValuesAndKeepsTheRest) {
    // The theme and the two assistant values are not passed to the dialog, so they survive only if
    // OK starts from the current record and replaces just the edited fields.
    UserPreferences stored;
    stored.ThemeFlavor = CatppuccinThemeFlavor::Classic;
    stored.AssistantAgentMode = false;
    stored.AssistantCachedLogin = u"octocat"_s;
    stored.EditorFontSize = 99;
    app().UpdatePreferences(stored);

    control<QAction>("PreferencesMenuItem")->trigger();
    auto *dialog = openedDialog<PreferencesWindow>();
    ASSERT_NE(dialog, nullptr);
    // A stored size out of range is offered as 14.
    EXPECT_EQ(part<QLineEdit>(*dialog, "EditorFontSizeTextBox")->text(), u"14"_s);
    retype(part<QLineEdit>(*dialog, "ToolchainPathTextBox"), u" /opt/llvm "_s);
    auto *trim = part<QCheckBox>(*dialog, "TrimTrailingSpacesOnSaveCheckBox");
    // By default the click goes to the widget's centre, which in a wide box may lie beyond the
    // label and toggle nothing. This point aims at the indicator.
    QTest::mouseClick(trim, Qt::LeftButton, {}, QPoint(8, trim->height() / 2));
    QTest::mouseClick(part<QRadioButton>(*dialog, "UseTabsRadioButton"), Qt::LeftButton);
    // Choosing tabs has hidden this box, yet its text is still read: "abc" becomes 4 and is stored
    // along with UseTabs.
    retype(part<QLineEdit>(*dialog, "IndentSizeTextBox"), u"abc"_s);
    retype(part<QLineEdit>(*dialog, "EditorFontSizeTextBox"), u"12.5"_s);
    QTest::mouseClick(part<QPushButton>(*dialog, "okButton"), Qt::LeftButton);

    ASSERT_TRUE(waitForStatus(u"Preferences updated."_s));
    EXPECT_TRUE(output().endsWith(u"\nOpened help page Welcome.\nPreferences saved."_s));
    const UserPreferences saved = UserPreferencesStore::Load();
    // The file is loaded afresh, so this proves that disk and memory agree, not just that memory
    // was updated.
    EXPECT_EQ(saved, app().Preferences());
    EXPECT_EQ(saved.ToolchainPath, u"/opt/llvm"_s);
    EXPECT_FALSE(saved.TrimTrailingSpacesOnSave);
    EXPECT_TRUE(saved.UseTabs);
    EXPECT_EQ(saved.IndentSize, 4);
    EXPECT_EQ(saved.EditorFontSize, 12.5);
    EXPECT_EQ(saved.EditorFontFamily, u"Consolas"_s);
    EXPECT_EQ(saved.ThemeFlavor, CatppuccinThemeFlavor::Classic);
    EXPECT_FALSE(saved.AssistantAgentMode);
    EXPECT_EQ(saved.AssistantCachedLogin, u"octocat"_s);
}

TEST_F(PreferencesCommand, ASaveThatFailsIsReportedAndTheRecordStaysCurrent) {
    control<QAction>("PreferencesMenuItem")->trigger();
    auto *dialog = openedDialog<PreferencesWindow>();
    ASSERT_NE(dialog, nullptr);
    retype(part<QLineEdit>(*dialog, "IndentSizeTextBox"), u"8"_s);
    // A directory in place of the file makes the write fail. The file has to go first, because
    // mkpath cannot create a directory where a file exists.
    QFile::remove(dataHome.preferencesFile());
    ASSERT_TRUE(QDir().mkpath(dataHome.preferencesFile()));
    QTest::mouseClick(part<QPushButton>(*dialog, "okButton"), Qt::LeftButton);

    ASSERT_TRUE(waitForStatus(u"Operation failed."_s));
    EXPECT_FALSE(output().contains(u"Preferences saved."_s));
    EXPECT_TRUE(output().contains(u"\nOperation failed: "_s));
    // The edit applies in memory even though it could not be stored.
    EXPECT_EQ(app().Preferences().IndentSize, 8);
    QDir().rmdir(dataHome.preferencesFile());
}

} // namespace
} // namespace Morvane
