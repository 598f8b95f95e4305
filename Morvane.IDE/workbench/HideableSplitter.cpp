/*
 * Shows a handle only when the splitter wants it and it is not kept hidden, remembering the
 * splitter's wish so that releasing restores it.
 */
#include "HideableSplitter.h"

namespace Morvane {

void HideableSplitterHandle::setKeptHidden(bool keptHidden) {
    m_keptHidden = keptHidden;
    setVisible(m_wantedVisible);
}

void HideableSplitterHandle::setVisible(bool visible) {
    m_wantedVisible = visible;
    QSplitterHandle::setVisible(visible && !m_keptHidden);
}

HideableSplitterHandle *HideableSplitter::hideableHandle(int index) const {
    // Null when the index has no handle.
    return qobject_cast<HideableSplitterHandle *>(handle(index));
}

QSplitterHandle *HideableSplitter::createHandle() {
    return new HideableSplitterHandle(orientation(), this);
}

} // namespace Morvane
