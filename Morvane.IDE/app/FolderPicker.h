#pragma once

#include <QCoroTask>

#include <QString>

#include <optional>

class QWidget;

namespace Morvane {

// The platform's folder chooser, behind an interface so that dialogs can be tried without
// one.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;

    virtual bool CanPickFolders() const = 0;
    // The chosen folder's local path, or none when the choice was cancelled.
    virtual QCoro::Task<std::optional<QString>> PickFolderAsync(QWidget *owner, QString title) = 0;
};

// Qt's folder chooser, shown without blocking over its owner.
class QtFolderPicker final : public FolderPicker {
public:
    bool CanPickFolders() const override { return true; }
    QCoro::Task<std::optional<QString>> PickFolderAsync(QWidget *owner, QString title) override;
};

} // namespace Morvane
