/*
 * Both pickers set up a file dialog, suspend in chosenUrls until it closes, and turn the chosen
 * URLs into PickedFile values. The event loop keeps running meanwhile, so the dialog is held by a
 * QPointer and checked after the wait.
 */
#include "DocumentFilePicker.h"

#include <QCoroSignal>

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace Morvane {

namespace {

QStringList nameFilters(const std::vector<FilePickerFileType> &types) {
    QStringList filters;
    // The name "Morvane Source" with the pattern "*.mv" gives "Morvane Source (*.mv)", the form
    // QFileDialog parses; several patterns are separated by spaces.
    for (const FilePickerFileType &type : types)
        filters.append(type.Name + QStringLiteral(" (") + type.Patterns.join(u' ') + u')');
    return filters;
}

PickedFile pickedFile(const QUrl &url) {
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        return {path, QFileInfo(path).fileName(), {}};
    }
    // Without a local path only the name is filled in, and OpenReadStream stays empty.
    return {std::nullopt, url.fileName(), {}};
}

// The chosen items once the dialog has closed; none when it was cancelled or went away.
QCoro::Task<QList<QUrl>> chosenUrls(QPointer<QFileDialog> dialog) {
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // The owner deletes its child dialog when it goes away itself, which can happen during the
    // wait.
    if (!dialog)
        co_return QList<QUrl>();
    const QList<QUrl> urls = dialog->selectedUrls();
    // Deletion is left to the event loop, as the dialog may still be emitting finished.
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return QList<QUrl>();
    co_return urls;
}

} // namespace

QCoro::Task<std::vector<PickedFile>>
QtDocumentFilePicker::OpenFilePickerAsync(QWidget *owner, FileOpenPickerOptions options) {
    QPointer<QFileDialog> dialog = new QFileDialog(owner, options.Title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(options.AllowMultiple ? QFileDialog::ExistingFiles
                                              : QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters(options.FileTypeFilter));
    const QList<QUrl> urls = co_await chosenUrls(dialog);
    std::vector<PickedFile> picked;
    for (const QUrl &url : urls)
        picked.push_back(pickedFile(url));
    co_return picked;
}

QCoro::Task<std::optional<PickedFile>>
QtDocumentFilePicker::SaveFilePickerAsync(QWidget *owner, FileSavePickerOptions options) {
    QPointer<QFileDialog> dialog = new QFileDialog(owner, options.Title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(nameFilters(options.FileTypeChoices));
    dialog->setDefaultSuffix(options.DefaultExtension);
    // The option is the negative of ShowOverwritePrompt, hence the inversion.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !options.ShowOverwritePrompt);
    dialog->selectFile(options.SuggestedFileName);
    const QList<QUrl> urls = co_await chosenUrls(dialog);
    // An empty list means the dialog was cancelled or went away.
    if (urls.isEmpty())
        co_return std::nullopt;
    co_return pickedFile(urls.first());
}

} // namespace Morvane
