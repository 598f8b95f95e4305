/*
 * Builds a small fixed-size question box whose buttons close it with the number of a
 * SaveChangesDialogResult. The answer travels as QDialog's integer result code, and resultOf turns
 * it back into the enum. The enum's Cancel has to stay 0, the value of QDialog::Rejected, so that
 * Escape and the window's close button also read as Cancel.
 */
#include "SaveChangesDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Morvane {

namespace {

constexpr int dialogWidth = 380;
constexpr int dialogHeight = 150;
constexpr int contentMargin = 16;
constexpr int buttonSpacing = 8;
constexpr int buttonMinimumWidth = 90;

} // namespace

SaveChangesDialog::SaveChangesDialog(const QString &documentName, QWidget *owner)
    : QDialog(owner) {
    setWindowTitle(QStringLiteral("Save Changes"));
    setFixedSize(dialogWidth, dialogHeight);
    BuildSaveChangesDialogContent(documentName);
}

SaveChangesDialogResult SaveChangesDialog::resultOf(int resultCode) {
    switch (resultCode) {
    case int(SaveChangesDialogResult::Save):
        return SaveChangesDialogResult::Save;
    case int(SaveChangesDialogResult::Discard):
        return SaveChangesDialogResult::Discard;
    // A code that matches no button becomes Cancel, the answer that neither saves nor discards.
    default:
        return SaveChangesDialogResult::Cancel;
    }
}

void SaveChangesDialog::BuildSaveChangesDialogContent(const QString &documentName) {
    auto *content = new QVBoxLayout(this);
    content->setContentsMargins(contentMargin, contentMargin, contentMargin, contentMargin);
    auto *question = new QLabel(QStringLiteral("Save changes to ") + documentName + u'?');
    // Plain text keeps a document name with markup characters, such as "<b>", from being shown as
    // rich text.
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The stretch gives the question the spare height and keeps the buttons at the bottom.
    content->addWidget(question, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    buttons->addStretch(1);
    const struct {
        const char *text;
        SaveChangesDialogResult result;
    } choices[] = {
        {"Save", SaveChangesDialogResult::Save},
        {"Don't Save", SaveChangesDialogResult::Discard},
        {"Cancel", SaveChangesDialogResult::Cancel},
    };
    for (const auto &choice : choices) {
        auto *button = new QPushButton(QString::fromLatin1(choice.text));
        button->setMinimumWidth(buttonMinimumWidth);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press one that the user did not choose.
        button->setAutoDefault(false);
        // The lambda captures the number by value, since the choices array is gone by the time a
        // button is clicked.
        const int resultCode = int(choice.result);
        connect(button, &QPushButton::clicked, this, [this, resultCode] { done(resultCode); });
        buttons->addWidget(button);
    }
    content->addLayout(buttons);
}

} // namespace Morvane
