#pragma once

#include "SaveChangesDialog.h"

#include <QCoroTask>

#include <QString>

class QWidget;

namespace Morvane {

// Asks whether to save a document's changes before it closes, behind an interface so that the
// window can be tried without the dialog.
class SaveChangesPrompt {
public:
    virtual ~SaveChangesPrompt() = default;

    virtual QCoro::Task<SaveChangesDialogResult> AskAsync(QWidget *owner, QString documentName) = 0;
};

// The Save Changes dialog, modal over its owner, shown without blocking.
class SaveChangesDialogPrompt final : public SaveChangesPrompt {
public:
    QCoro::Task<SaveChangesDialogResult> AskAsync(QWidget *owner, QString documentName) override;
};

} // namespace Morvane
