#include "MainWindowTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace Morvane::Testing {

QCoro::Task<std::optional<QString>> FakeFolderPicker::PickFolderAsync(QWidget *, QString title) {
    titles.append(title);
    co_return answer;
}

MainWindowTest::MainWindowTest() {
    rebuildWindow({});
}

void MainWindowTest::rebuildWindow(MainWindowDialogSources sources) {
    if (!sources.InstalledFontFamilies)
        sources.InstalledFontFamilies = QStringList{QStringLiteral("DejaVu Sans Mono")};
    if (!sources.ToolchainFolderPicker)
        sources.ToolchainFolderPicker = folderPicker;
    m_window.reset();
    m_window = std::make_unique<MainWindow>(std::move(sources));
    m_window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
}

QString MainWindowTest::output() {
    return control<QPlainTextEdit>("OutputTextBox")->toPlainText();
}

QString MainWindowTest::status() {
    return control<QLabel>("StatusTextBlock")->text();
}

bool MainWindowTest::waitForStatus(const QString &text) {
    return waitFor([&] { return status() == text; });
}

bool MainWindowTest::waitFor(const std::function<bool()> &condition) {
    return QTest::qWaitFor(condition, 5000);
}

QString menuHeader(const QAction &item) {
    return item.text().section(u'\t', 0, 0);
}

QString shownGesture(const QAction &item) {
    return item.text().section(u'\t', 1);
}

} // namespace Morvane::Testing
