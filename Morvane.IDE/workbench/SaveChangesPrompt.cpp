/*
 * Opens the dialog and suspends until its finished signal delivers the result code, with no nested
 * event loop.
 */
#include "SaveChangesPrompt.h"

#include <QCoroSignal>

#include <QPointer>

namespace Morvane {

QCoro::Task<SaveChangesDialogResult> SaveChangesDialogPrompt::AskAsync(QWidget *owner,
                                                                       QString documentName) {
    QPointer<SaveChangesDialog> dialog = new SaveChangesDialog(documentName, owner);
    // The dialog deletes itself once closed, so after the await only the result code is used.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int resultCode = co_await qCoro(dialog.data(), &QDialog::finished);
    co_return SaveChangesDialog::resultOf(resultCode);
}

} // namespace Morvane
