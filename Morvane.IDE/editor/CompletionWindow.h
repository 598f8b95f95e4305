#pragma once

#include "CompletionItem.h"

#include <QListWidget>

#include <memory>
#include <vector>

namespace Morvane {

class TextEditor;

// A popup list of completion items under the caret. The completion segment runs from
// the start offset to the caret; while the user types on, keys go to the editor and the
// list keeps the items whose text starts with the segment's text (ignoring case). Enter
// or Tab completes the selected item, Escape closes, and so does a caret before the start
// or a list left empty. The window deletes itself when it closes.
class CompletionWindow : public QListWidget {
    Q_OBJECT

public:
    CompletionWindow(TextEditor &editor, int startOffset);

    void addCompletionItem(std::shared_ptr<CompletionItem> item);
    TextSegment completionSegment() const;
    CompletionItem *selectedItem() const;

    // Shows the window below the caret with the first matching item selected.
    void open();
    // Completes the selected item and closes.
    void requestInsertion();

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refilter();
    void finish();

    TextEditor &m_editor;
    int m_startOffset;
    std::vector<std::shared_ptr<CompletionItem>> m_items;
    bool m_closing = false;
};

} // namespace Morvane
