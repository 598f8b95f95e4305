/*
 * Decides at start-up whether this launch hands its files to a running instance or goes on by
 * itself, and lets the lock's holder receive later hand-overs. All steps share one static state:
 * the installation's id, the folder for socket and lock, the resolved paths and the lock.
 * Forwarding is tried first and the lock only after it fails, and listening requires the lock, so
 * StartListening does nothing unless the start-up call came before it. An empty folder switches
 * off both forwarding and locking.
 */
#include "SingleInstanceLaunchCoordinator.h"

#include "LaunchPathsMessage.h"
#include "LaunchPathsServer.h"
#include "SingleInstanceFolder.h"

#include "debug/DebugSocketFolder.h"
#include "support/Errors.h"
#include "support/FullPath.h"
#include "support/NameComparison.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QSet>
#include <QWidget>

#include <atomic>
#include <memory>

namespace Morvane {

namespace {

constexpr int ConnectTimeoutMilliseconds = 200;
// The server gives a connection as long; a client that cannot write sooner has lost anyway.
constexpr int WriteTimeoutMilliseconds = 5000;

QString programFolder() {
    // Runs before the application object exists, which would otherwise know the folder.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(program).absolutePath();
}

// Written on the entry thread before any other thread starts.
struct CoordinatorState {
    // Runs while state() is still constructing its static object, so CreateInstanceId must not
    // reach back into state(), as InstanceId does.
    QString instanceId = SingleInstanceLaunchCoordinator::CreateInstanceId(programFolder());
    QString folder = singleInstanceFolder();
    QStringList launchPaths;
    // Held until the process ends. Being set is also what marks this process as the one that may
    // listen.
    std::unique_ptr<QLockFile> ownedLock;
    std::atomic_bool listening = false;

    // An empty result means there is no usable folder; callers test for it instead of building a
    // path at the root.
    QString pathOf(const QString &name) const {
        return folder.isEmpty() ? QString() : folder + u'/' + name;
    }
};

CoordinatorState &state() {
    static CoordinatorState coordinatorState;
    return coordinatorState;
}

void takeInstanceLock() {
    CoordinatorState &coordinator = state();
    const QString lockPath =
        coordinator.pathOf(SingleInstanceLaunchCoordinator::InstanceLockName());
    // A repeated call keeps the lock already held.
    if (coordinator.ownedLock || lockPath.isEmpty())
        return;
    auto lock = std::make_unique<QLockFile>(lockPath);
    // A lock counts as stale only when its process has gone, never by its age.
    lock->setStaleLockTime(0);
    // Does not wait. When another process holds the lock, ownedLock stays empty and this launch
    // runs on without listening.
    if (lock->tryLock(0))
        coordinator.ownedLock = std::move(lock);
}

// Window handler and paths arrive by value because the coroutine can outlive the call that started
// it, and its frame must own what it uses after suspending.
QCoro::Task<> activateAndOpen(QWidget *window,
                              SingleInstanceLaunchCoordinator::OpenFilesHandler openFiles,
                              QStringList paths) {
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    co_await openFiles(paths);
}

} // namespace

QString SingleInstanceLaunchCoordinator::CreateInstanceId(const QString &programFolder,
                                                          Qt::CaseSensitivity caseSensitivity) {
    QStringView folder(programFolder);
    // Makes "/opt/ide/" and "/opt/ide" the same installation. The root "/" shrinks to nothing, so
    // the loop below does not run and the id is the starting value, cbf29ce484222325.
    while (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        folder.chop(1);
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const QChar unit : folder) {
        const QChar hashed = caseSensitivity == Qt::CaseInsensitive ? foldNameChar(unit) : unit;
        // Each 16-bit unit is mixed in whole, not byte by byte, and the product wraps at 64 bits.
        // Changing either gives another id, and instances with different ids no longer find each
        // other.
        hash = (hash ^ hashed.unicode()) * 0x100000001b3ULL;
    }
    // Padded with zeros on the left, so a small hash still gives 16 digits.
    return QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0'));
}

QStringList SingleInstanceLaunchCoordinator::ResolveLaunchPaths(const QStringList &args) {
    QStringList paths;
    QSet<QString> seen;
    for (const QString &argument : args) {
        if (argument.trimmed().isEmpty())
            continue;
        QString path = fullPath(argument);
        // Keys are compared, not spellings; the first spelling given is the one kept.
        if (seen.contains(pathKey(path)))
            continue;
        seen.insert(pathKey(path));
        paths.append(std::move(path));
    }
    return paths;
}

bool SingleInstanceLaunchCoordinator::TryForwardLaunchToExistingInstanceOrInitialize(
    const QStringList &args) {
    CoordinatorState &coordinator = state();
    coordinator.launchPaths = ResolveLaunchPaths(args);
    // A launch without paths has nothing to hand over, so it skips the socket and goes straight to
    // the lock.
    if (!coordinator.launchPaths.isEmpty() && TryForwardToExistingInstance(coordinator.launchPaths))
        return true;
    takeInstanceLock();
    return false;
}

bool SingleInstanceLaunchCoordinator::TryForwardToExistingInstance(const QStringList &paths) {
    const QString socketPath = state().pathOf(InstancePipeName());
    const QByteArray message = launchPathsMessage(paths);
    // The server would drop a longer message; this launch opens the files itself instead.
    if (socketPath.isEmpty() || message.size() > MaxLaunchPathsMessageBytes)
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath, QIODevice::WriteOnly);
    if (!socket.waitForConnected(ConnectTimeoutMilliseconds))
        return false;
    // Checked before anything is written, so the paths do not go to another user's process.
    if (!isPeerCurrentUser(int(socket.socketDescriptor()))) {
        socket.abort();
        return false;
    }
    if (socket.write(message) != message.size())
        return false;
    // One deadline covers the whole message: if the first wait takes 2 seconds, the remaining ones
    // share 3.
    const QDeadlineTimer deadline(WriteTimeoutMilliseconds);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    socket.disconnectFromServer();
    // True means the message has been written out. No reply is read, so it does not say that the
    // files were opened.
    return true;
}

void SingleInstanceLaunchCoordinator::StartListening(QWidget *mainWindow,
                                                     OpenFilesHandler openFiles) {
    if (mainWindow == nullptr)
        throw ArgumentError(QStringLiteral("mainWindow"), QStringLiteral("No main window."));
    CoordinatorState &coordinator = state();
    // The lock is tested first, so a process without it leaves the flag alone. The exchange sets
    // the flag and returns its old value in one step, letting only the first call through.
    if (!coordinator.ownedLock || coordinator.listening.exchange(true))
        return;
    // The server is the window's child and ends with it; activations still queued for the
    // window go with the window.
    new LaunchPathsServer(
        coordinator.pathOf(InstancePipeName()),
        [mainWindow, openFiles](const QStringList &paths) {
            // Queued, so the server's callback returns before the window is touched. The lambda
            // holds its own copies of the handler and the paths, since the reference passed in may
            // be gone by then.
            QMetaObject::invokeMethod(
                mainWindow,
                [mainWindow, openFiles, paths] { activateAndOpen(mainWindow, openFiles, paths); },
                Qt::QueuedConnection);
        },
        mainWindow);
}

const QString &SingleInstanceLaunchCoordinator::InstanceId() {
    return state().instanceId;
}

QString SingleInstanceLaunchCoordinator::InstancePipeName() {
    return QStringLiteral("Morvane.IDE.") + InstanceId();
}

QString SingleInstanceLaunchCoordinator::InstanceLockName() {
    return InstancePipeName() + QStringLiteral(".lock");
}

const QStringList &SingleInstanceLaunchCoordinator::LaunchPaths() {
    return state().launchPaths;
}

QStringList launchArguments(int argc, char *argv[]) {
    if (argv == nullptr)
        throw ArgumentError(QStringLiteral("args"), QStringLiteral("No argument list."));
    // With argc at 0 or 1 the loop adds nothing and the list stays empty.
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

} // namespace Morvane
