#include "UiDispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace Morvane {

namespace {

// Lives as a child of the context until its action has run, so destroying the context
// drops the posted action with it.
class PostedAction final : public QObject {
public:
    PostedAction(QObject *context, std::function<void()> action)
        : QObject(context)
        , m_action(std::move(action)) {}

    static constexpr QEvent::Type RunEvent = QEvent::User;

protected:
    bool event(QEvent *event) override {
        if (event->type() != RunEvent)
            return QObject::event(event);
        deleteLater();
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};

} // namespace

void postAtBackgroundPriority(QObject *context, std::function<void()> action) {
    auto *posted = new PostedAction(context, std::move(action));
    QCoreApplication::postEvent(posted, new QEvent(PostedAction::RunEvent), Qt::LowEventPriority);
}

} // namespace Morvane
