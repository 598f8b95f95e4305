#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QAbstractButton;
class QScrollArea;
class QBoxLayout;
class QWidget;

namespace Morvane {

// The transcript of the assistant panel on the window's controls: the panel that stacks the
// message items, the scroll area around it and the Clear button. Items stack from the top;
// the controls must outlive the transcript. The panel has no layout yet or a vertical box
// layout, which gets a stretch at its end.
class AssistantTranscript : public QObject {
    Q_OBJECT

public:
    AssistantTranscript(QScrollArea *scrollViewer, QWidget *panel, QAbstractButton *clearButton,
                        QObject *parent = nullptr);

    // Adds an item for the message: an answer of the "Assistant" is rendered as markdown,
    // any other message shown as plain text. Then scrolls to the end.
    void AppendAssistantMessage(const QString &speaker, const QString &text);

    // Adds an item at the end and enables Clear; the transcript takes ownership.
    void addItem(QWidget *item);
    // Deletes an item of the transcript.
    void removeItem(QWidget *item);
    // Deletes every item and disables Clear.
    void removeAllItems();
    // The items from top to bottom.
    QList<QWidget *> items() const;

    // Builds the items of the messages again in the current theme's colours; items added
    // through addItem keep theirs.
    void RefreshTheme();

    // Scrolls to the end in a queued call. Nested items are laid out over several turns of
    // the event loop, so the view then keeps to the end as they grow, until the user scrolls
    // away from it.
    void postScrollToEnd();

private:
    struct ShownMessage {
        QPointer<QWidget> Item;
        QString Speaker;
        QString Text;
    };

    void scrollToEnd();

    QScrollArea *m_scrollViewer;
    QBoxLayout *m_layout;
    QAbstractButton *m_clearButton;
    bool m_keepsToEnd = false;
    std::vector<ShownMessage> m_messages;
};

} // namespace Morvane
