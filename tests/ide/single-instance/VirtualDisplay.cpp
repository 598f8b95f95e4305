/*
 * Runs an Xvfb server and looks at its windows as an ordinary XCB client. The constructor starts
 * the server, learns the display name from its output and connects; if a step fails there is no
 * connection, so isValid() has to be asked before the window queries, which use the connection
 * unchecked. The questions about stacking are answered from a fresh windows() list, which runs
 * from bottom to top.
 */
#include "VirtualDisplay.h"

#include <QDeadlineTimer>

#include <cstdlib>
#include <memory>

namespace HandOffTests {

namespace {

// XCB hands out replies allocated with malloc, and the caller must free them. A failed request
// gives a null reply, for which the deleter is not run.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply *reply) {
    return {reply, &std::free};
}

} // namespace

VirtualDisplay::VirtualDisplay() {
    // The server writes the number of the display it found free once it accepts clients.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    const QDeadlineTimer deadline(10000);
    while (!m_server.canReadLine()) {
        if (deadline.hasExpired() || !m_server.waitForReadyRead(int(deadline.remainingTime())))
            return;
    }
    // The line "99\n" becomes ":99", the form DISPLAY takes.
    m_name = u':' + QString::fromLatin1(m_server.readLine()).trimmed();
    xcb_connection_t *connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that too must be released with
    // xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

// The client leaves before the server is told to stop.
VirtualDisplay::~VirtualDisplay() {
    if (m_connection)
        xcb_disconnect(m_connection);
    m_server.terminate();
    m_server.waitForFinished();
}

xcb_atom_t VirtualDisplay::atom(const char *name) {
    // The 0 asks the server to create the atom if it does not exist yet, so a name no program has
    // used still gives a valid atom.
    const auto reply = owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray VirtualDisplay::property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    // The length counts units of four bytes, so at most 4096 bytes are read and a longer value is
    // cut off. A property that is absent or of another type comes back with a differing type,
    // which the next check turns into an empty result.
    const auto reply = owned(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024), nullptr));
    if (!reply || reply->type != type)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::vector<VirtualDisplay::Window> VirtualDisplay::windows() {
    std::vector<Window> shown;
    // The server lists the children of the root in stacking order, bottom first, and the loop
    // keeps that order.
    const auto tree =
        owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return shown;
    const xcb_atom_t processIdAtom = atom("_NET_WM_PID");
    const xcb_atom_t titleAtom = atom("_NET_WM_NAME");
    const xcb_atom_t utf8Atom = atom("UTF8_STRING");
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
        const xcb_window_t child = children[index];
        const auto attributes = owned(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, child), nullptr));
        // A window can vanish between the listing and this request, which then has no reply.
        // Windows that are not mapped are left out as well.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        Window window{child, 0, QString::fromUtf8(property(child, titleAtom, utf8Atom))};
        const QByteArray processId = property(child, processIdAtom, XCB_ATOM_CARDINAL);
        // The id is a single 32-bit value. If the property is missing or has another size,
        // ProcessId stays 0.
        if (processId.size() == sizeof(quint32))
            window.ProcessId = *reinterpret_cast<const quint32 *>(processId.constData());
        shown.push_back(window);
    }
    return shown;
}

void VirtualDisplay::showCoveringWindow() {
    m_cover = xcb_generate_id(m_connection);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_cover, m_root, 0, 0,
                      screen->width_in_pixels, screen->height_in_pixels, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(m_connection, m_cover);
    // The window is explicitly raised over its siblings. It carries no process id property, so
    // windows() lists it with ProcessId 0.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection, m_cover, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // A round trip, so the window is up before the test goes on.
    owned(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

bool VirtualDisplay::isCoveringWindowOnTop() {
    const std::vector<Window> shown = windows();
    // The last entry is the topmost window; the empty check has to come first because back() needs
    // an element.
    return !shown.empty() && shown.back().Id == m_cover;
}

VirtualDisplay::Window VirtualDisplay::topWindowOf(qint64 processId) {
    Window top;
    // The list runs upwards, so the last match overwrites the lower ones.
    for (const Window &window : windows()) {
        if (window.ProcessId == processId)
            top = window;
    }
    return top;
}

bool VirtualDisplay::isAboveCoveringWindow(qint64 processId) {
    bool coverSeen = false;
    for (const Window &window : windows()) {
        // Windows met before the cover lie below it and do not count. One window of the process
        // above it is enough, and without a shown cover the answer is false.
        coverSeen = coverSeen || window.Id == m_cover;
        if (coverSeen && window.ProcessId == processId)
            return true;
    }
    return false;
}

} // namespace HandOffTests
