#pragma once

#include <QObject>

#include <functional>

namespace Morvane {

// Hands the events of the objects it is installed on to a handler before they reach them; a
// true answer stops the event there.
class EventHook final : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<bool(QObject *watched, QEvent *event)>;

    EventHook(Handler handler, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler m_handler;
};

} // namespace Morvane
