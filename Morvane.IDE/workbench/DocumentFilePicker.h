#pragma once

#include <QCoroTask>

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace Morvane {

// A named set of file name patterns the pickers offer ("Morvane Source", "*.mv").
struct FilePickerFileType {
    QString Name;
    QStringList Patterns;

    bool operator==(const FilePickerFileType &) const = default;
};

// A file the user picked: its local path, or, for an item that is not a local file, its name
// and a way to read it when the picker has one.
struct PickedFile {
    std::optional<QString> LocalPath;
    QString Name;
    std::function<std::unique_ptr<QIODevice>()> OpenReadStream;
};

struct FileOpenPickerOptions {
    QString Title;
    bool AllowMultiple = false;
    std::vector<FilePickerFileType> FileTypeFilter;
};

struct FileSavePickerOptions {
    QString Title;
    QString SuggestedFileName;
    // Without its dot.
    QString DefaultExtension;
    bool ShowOverwritePrompt = true;
    std::vector<FilePickerFileType> FileTypeChoices;
};

// The platform's open and save pickers, behind an interface so that the window can be tried
// without them.
class DocumentFilePicker {
public:
    virtual ~DocumentFilePicker() = default;

    virtual bool CanOpen() const = 0;
    virtual bool CanSave() const = 0;
    // The picked files in the picker's order; none when the choice was cancelled.
    virtual QCoro::Task<std::vector<PickedFile>>
    OpenFilePickerAsync(QWidget *owner, FileOpenPickerOptions options) = 0;
    // The chosen file, or none when the choice was cancelled.
    virtual QCoro::Task<std::optional<PickedFile>>
    SaveFilePickerAsync(QWidget *owner, FileSavePickerOptions options) = 0;
};

// Qt's file dialogs, shown without blocking over their owner.
class QtDocumentFilePicker final : public DocumentFilePicker {
public:
    bool CanOpen() const override { return true; }
    bool CanSave() const override { return true; }
    QCoro::Task<std::vector<PickedFile>>
    OpenFilePickerAsync(QWidget *owner, FileOpenPickerOptions options) override;
    QCoro::Task<std::optional<PickedFile>>
    SaveFilePickerAsync(QWidget *owner, FileSavePickerOptions options) override;
};

} // namespace Morvane
