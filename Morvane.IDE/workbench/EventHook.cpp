/*
 * Forwards filtered events to the stored handler, which must not be empty.
 */
#include "EventHook.h"

namespace Morvane {

EventHook::EventHook(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler)) {}

bool EventHook::eventFilter(QObject *watched, QEvent *event) {
    return m_handler(watched, event);
}

} // namespace Morvane
