/*
 * Swaps the one widget in a host's layout, which is made without margins on first use, and reads
 * it back from the layout's first item.
 */
#include "HostedContent.h"

#include <QVBoxLayout>
#include <QWidget>

namespace Morvane {

// The content must not be the widget already shown, which would be deleted too.
void setHostedContent(QWidget &host, QWidget *content) {
    QLayout *layout = host.layout();
    if (!layout) {
        layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *shown = item->widget()) {
            // Hidden at once, because the deletion waits for the event loop.
            shown->hide();
            shown->deleteLater();
        }
        delete item;
    }
    if (content)
        layout->addWidget(content);
}

QWidget *hostedContent(const QWidget &host) {
    const QLayout *layout = host.layout();
    if (!layout || layout->count() == 0)
        return nullptr;
    return layout->itemAt(0)->widget();
}

} // namespace Morvane
