#pragma once

#include <QProcess>
#include <QString>

#include <xcb/xcb.h>

#include <vector>

namespace HandOffTests {

// An X server of the test's own, seen as a user sees it: the windows it shows, bottom to top.
// No window manager runs, so a window comes forward only by raising itself.
class VirtualDisplay {
public:
    struct Window {
        xcb_window_t Id = 0;
        qint64 ProcessId = 0;
        QString Title;
    };

    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    bool isValid() const { return m_connection != nullptr; }
    // The value of DISPLAY for the programs shown on it.
    const QString &name() const { return m_name; }

    // The shown top-level windows, bottom to top.
    std::vector<Window> windows();
    // Shows a window of the test's own over all others.
    void showCoveringWindow();
    bool isCoveringWindowOnTop();
    // The shown window of the process that is on top of the others of that process; Id 0 when
    // the process shows none.
    Window topWindowOf(qint64 processId);
    // Whether the process's window lies above the covering window.
    bool isAboveCoveringWindow(qint64 processId);

private:
    xcb_atom_t atom(const char *name);
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type);

    QProcess m_server;
    QString m_name;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_cover = 0;
};

} // namespace HandOffTests
