#pragma once

#include <QDialog>

namespace Morvane {

// What the user answers when a document with unsaved changes is closed.
enum class SaveChangesDialogResult { Cancel = 0, Save = 1, Discard = 2 };

// "Save changes to NAME?" with the buttons Save, Don't Save and Cancel; its result code is the
// answer. Closing it any other way answers Cancel.
class SaveChangesDialog final : public QDialog {
    Q_OBJECT

public:
    SaveChangesDialog(const QString &documentName, QWidget *owner);

    static SaveChangesDialogResult resultOf(int resultCode);

private:
    void BuildSaveChangesDialogContent(const QString &documentName);
};

} // namespace Morvane
