#pragma once

#include "TextSegment.h"

#include <QIcon>
#include <QString>

namespace Morvane {

class TextEditor;

// One entry of the editor's completion list.
class CompletionItem {
public:
    virtual ~CompletionItem() = default;

    // What the list filters and sorts by.
    virtual QString text() const = 0;
    // What the list shows.
    virtual QString content() const = 0;
    // Shown beside the list for the selected entry, as plain text.
    virtual QString description() const = 0;
    virtual double priority() const = 0;
    virtual QIcon image() const = 0;

    // Puts the entry into the document in place of the completion segment.
    virtual void complete(TextEditor &editor, const TextSegment &completionSegment) = 0;
};

} // namespace Morvane
