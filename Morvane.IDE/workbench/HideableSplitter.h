#pragma once

#include <QSplitter>
#include <QSplitterHandle>

namespace Morvane {

// A splitter handle that can be kept hidden: a splitter shows and hides its handles itself
// whenever it lays out its panes, and would otherwise bring back a handle hidden on purpose.
class HideableSplitterHandle : public QSplitterHandle {
    Q_OBJECT

public:
    using QSplitterHandle::QSplitterHandle;

    // Hides the handle until released; releasing shows it as the splitter wants it.
    void setKeptHidden(bool keptHidden);

    void setVisible(bool visible) override;

private:
    bool m_keptHidden = false;
    bool m_wantedVisible = true;
};

// A splitter whose handles are HideableSplitterHandles.
class HideableSplitter : public QSplitter {
    Q_OBJECT

public:
    using QSplitter::QSplitter;

    // The handle in front of the pane at the index.
    HideableSplitterHandle *hideableHandle(int index) const;

protected:
    QSplitterHandle *createHandle() override;
};

} // namespace Morvane
