/*
 * Keeps the message widgets in a scrollable panel and holds the view at its end as they grow. An
 * appended message is stored with its speaker and source text, so RefreshTheme can build its
 * widget again. Scrolling turns on m_keepsToEnd: the posted scroll sets it, later changes of the
 * scroll range then follow the end, and a move of the bar away from its maximum clears it.
 */
#include "AssistantTranscript.h"

#include "AssistantMarkdownContent.h"
#include "AssistantMessageItem.h"
#include "support/TextTrimming.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace Morvane {

namespace {

QBoxLayout *panelLayout(QWidget &panel) {
    if (auto *layout = qobject_cast<QBoxLayout *>(panel.layout()))
        return layout;
    auto *layout = new QVBoxLayout(&panel);
    layout->setSpacing(4);
    layout->setContentsMargins(0, 2, 0, 2);
    return layout;
}

bool endsWithStretch(const QBoxLayout &layout) {
    return layout.count() > 0 && layout.itemAt(layout.count() - 1)->spacerItem();
}

QWidget *createMessageItem(const QString &speaker, const QString &text) {
    // Only this speaker's text is read as Markdown; the text of others is shown as plain text.
    if (speaker == u"Assistant")
        return CreateAssistantMessageItem(
            speaker, BuildAssistantMarkdownContent(trimmedEnd(text).toString()));
    return CreateAssistantMessageItem(speaker, text);
}

} // namespace

AssistantTranscript::AssistantTranscript(QScrollArea *scrollViewer, QWidget *panel,
                                         QAbstractButton *clearButton, QObject *parent)
    : QObject(parent)
    , m_scrollViewer(scrollViewer)
    , m_layout(panelLayout(*panel))
    , m_clearButton(clearButton) {
    // Items keep their own heights when they fill less than the view.
    if (!endsWithStretch(*m_layout))
        m_layout->addStretch(1);
    QScrollBar *bar = m_scrollViewer->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_keepsToEnd)
            scrollToEnd();
    });
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        // scrollToEnd lands on the maximum and so leaves the flag as it is; scrolling up stops the
        // view from following new text.
        if (value != bar->maximum())
            m_keepsToEnd = false;
    });
}

void AssistantTranscript::AppendAssistantMessage(const QString &speaker, const QString &text) {
    QWidget *item = createMessageItem(speaker, text);
    addItem(item);
    m_messages.push_back({item, speaker, text});
    postScrollToEnd();
}

void AssistantTranscript::addItem(QWidget *item) {
    // The stretch holds the last place, so this index puts the item just before it.
    m_layout->insertWidget(m_layout->count() - 1, item);
    m_clearButton->setEnabled(true);
}

void AssistantTranscript::removeItem(QWidget *item) {
    // Only a widget that is in the layout is deleted. Its entry in m_messages stays behind with a
    // null Item until RefreshTheme drops it.
    if (items().contains(item))
        delete item;
}

void AssistantTranscript::removeAllItems() {
    qDeleteAll(items());
    m_messages.clear();
    m_clearButton->setEnabled(false);
}

QList<QWidget *> AssistantTranscript::items() const {
    QList<QWidget *> widgets;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *widget = m_layout->itemAt(i)->widget())
            widgets.append(widget);
    }
    return widgets;
}

void AssistantTranscript::RefreshTheme() {
    std::erase_if(m_messages, [](const ShownMessage &message) { return message.Item.isNull(); });
    for (ShownMessage &message : m_messages) {
        QWidget *item = createMessageItem(message.Speaker, message.Text);
        // replaceWidget keeps the position and hands back the old layout item, which is deleted
        // here; the old widget is a separate object and goes next.
        delete m_layout->replaceWidget(message.Item, item);
        delete message.Item;
        message.Item = item;
    }
}

void AssistantTranscript::postScrollToEnd() {
    // Queued, so the scroll runs from the event loop after the caller's current work. The flag
    // then lets the view follow when a later layout pass makes the range larger.
    QMetaObject::invokeMethod(
        this,
        [this] {
            scrollToEnd();
            m_keepsToEnd = true;
        },
        Qt::QueuedConnection);
}

void AssistantTranscript::scrollToEnd() {
    QScrollBar &bar = *m_scrollViewer->verticalScrollBar();
    bar.setValue(bar.maximum());
}

} // namespace Morvane
