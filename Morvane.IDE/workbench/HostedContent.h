#pragma once

class QWidget;

namespace Morvane {

// A host shows one widget at a time: a help tab's item, the help dock, the detached help
// window.

// Shows the content in the host in place of what it showed; the widget it replaces is
// deleted later, since a click on it may still be running. No content leaves the host empty.
void setHostedContent(QWidget &host, QWidget *content);

// The widget the host shows, or none.
QWidget *hostedContent(const QWidget &host);

} // namespace Morvane
