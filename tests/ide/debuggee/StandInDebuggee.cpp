// A stand-in for a program under the debugger: it speaks the program's side of the debug pipe
// and records what the IDE sends, as StandInDebuggee.h describes.

#include "StandInDebuggee.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace StandInDebuggee;

namespace {

// Shared by receive and send; it stays -1 until connectToIde sets it and is left for the process
// exit to close.
int debugSocket = -1;

// An empty value counts as unset. For the switches any other text turns them on, so "0" does too.
const char *variable(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// Opens and closes the file for each line, so a test that polls it sees a line as soon as this
// returns. Without a path, or when the file cannot be opened, the line is dropped silently.
void record(const std::string &line) {
    const char *path = variable(RecordVariable);
    if (path == nullptr)
        return;
    const int file = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    const std::string text = line + '\n';
    (void)!::write(file, text.data(), text.size());
    ::close(file);
}

// Leaves through _Exit, so a forked child runs none of the exit handlers it inherited from its
// parent.
[[noreturn]] void waitForKill() {
    for (unsigned waited = 0; waited < WaitLimitSeconds; ++waited)
        ::sleep(1);
    std::_Exit(5);
}

// A stream socket may deliver fewer bytes than asked for, so this loops until the target is full.
// End of stream and errors both give false, and bytes already read are then lost to the caller.
bool receive(void *target, size_t size) {
    auto *bytes = static_cast<char *>(target);
    while (size > 0) {
        const ssize_t received = ::recv(debugSocket, bytes, size, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return false;
        bytes += received;
        size -= size_t(received);
    }
    return true;
}

// The lowest byte comes first whatever the host's byte order: 03 01 00 00 gives 3 + 256 = 259.
bool receiveInt32(int32_t &value) {
    unsigned char bytes[4];
    if (!receive(bytes, 4))
        return false;
    value = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                    uint32_t(bytes[3]) << 24);
    return true;
}

// A length comes first, then that many bytes. A zero or negative length gives an empty text and
// reads nothing more.
bool receiveText(std::string &text) {
    int32_t size = 0;
    if (!receiveInt32(size))
        return false;
    text.assign(size_t(size > 0 ? size : 0), '\0');
    return size <= 0 || receive(text.data(), text.size());
}

// MSG_NOSIGNAL keeps a closed peer from killing the process with SIGPIPE; the main loop then meets
// the end of the stream in its next receive.
void send(const std::string &bytes) {
    (void)::send(debugSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// The counterpart of receiveInt32: 5 is appended as 05 00 00 00. The unsigned cast keeps the shift
// free of sign bits for negative values.
void appendInt32(std::string &bytes, int32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes += char((uint32_t(value) >> shift) & 0xff);
}

// The path goes out as a byte count and its bytes, without a terminator. For /games/lib.mv, 13
// bytes, the message has 2 + 3 * 4 + 4 + 13 + 4 = 35 bytes.
void sendStop(const char *file, int32_t line) {
    std::string message{char(0x41), char(1)};
    appendInt32(message, line);
    appendInt32(message, 1);
    appendInt32(message, 1);
    appendInt32(message, int32_t(std::strlen(file)));
    message += file;
    appendInt32(message, 0);
    send(message);
    record("stopped");
}

// The child stays inside waitForKill, so the parent alone writes the record line. The fork comes
// before the connection, so the child holds no copy of the socket that would keep it open.
void startChild() {
    const pid_t child = ::fork();
    if (child == 0)
        waitForKill();
    record("child " + std::to_string(child));
}

void connectToIde() {
    const char *path = variable("MORVANE_DEBUG_PIPE");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, because the terminator needs the last byte.
    if (path == nullptr || std::strlen(path) >= sizeof address.sun_path) {
        record("no socket path");
        std::exit(3);
    }
    std::strcpy(address.sun_path, path);
    debugSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(debugSocket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        record(std::string("connect failed: ") + std::strerror(errno));
        std::exit(3);
    }
    // Recorded before the ready byte goes out, so the line is already in the file when the IDE
    // learns of the connection.
    record("connected");
    send(std::string(1, char(0x40)));
}

// Each entry arrives as path, then line, but is recorded line first. If the stream breaks off, the
// entries recorded so far stay in the file.
bool receiveBreakpoints() {
    int32_t count = 0;
    if (!receiveInt32(count))
        return false;
    record("breakpoints " + std::to_string(count));
    for (int32_t i = 0; i < count; ++i) {
        std::string path;
        int32_t line = 0;
        if (!receiveText(path) || !receiveInt32(line))
            return false;
        record("breakpoint " + std::to_string(line) + ' ' + path);
    }
    return true;
}

} // namespace

int main() {
    if (variable(StartChildVariable) != nullptr)
        startChild();
    if (variable(NeverConnectVariable) != nullptr)
        waitForKill();
    connectToIde();
    const char *stopFile = variable(StopFileVariable);
    const char *stopLine = variable(StopLineVariable);
    bool stopPending = stopFile != nullptr && stopLine != nullptr;
    for (;;) {
        unsigned char kind = 0;
        if (!receive(&kind, 1)) {
            record("end of stream");
            return 0;
        }
        switch (kind) {
        case 1:
            if (!receiveBreakpoints()) {
                record("end of stream");
                return 0;
            }
            // Cleared before the stop is sent, so later lists are recorded without another stop.
            if (stopPending) {
                stopPending = false;
                sendStop(stopFile, int32_t(std::atoi(stopLine)));
            }
            break;
        case 2:
            record("continue");
            send(std::string(1, char(0x42)));
            return 0;
        case 3:
            record("step into");
            break;
        case 4:
            record("step over");
            break;
        case 5:
            record("step out");
            break;
        case 7:
            record("end of session");
            return 0;
        // The length of an unknown message is not known either, so the next one could not be found
        // in the stream; the process gives up with exit code 4.
        default:
            record("unknown " + std::to_string(kind));
            return 4;
        }
    }
}
