/*
 * Shows a folder dialog and suspends the coroutine until it finishes, so no nested event loop
 * runs.
 */
#include "FolderPicker.h"

#include <QCoroSignal>

#include <QFileDialog>
#include <QPointer>

namespace Morvane {

QCoro::Task<std::optional<QString>> QtFolderPicker::PickFolderAsync(QWidget *owner, QString title) {
    QPointer<QFileDialog> dialog = new QFileDialog(owner, title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // The owner may be destroyed during the wait and take its child dialog with it, which leaves
    // the QPointer null.
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

} // namespace Morvane
