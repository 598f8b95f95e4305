#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>

namespace Morvane {

// The labels of the sources that report failures to the crash log: an exception that
// reached the UI thread's event dispatch, one that ended the process, one that escaped a
// background task, and a failed first save of the preferences at start-up.
inline const QString uiThreadExceptionLabel =
    QStringLiteral("Dispatcher.UIThread.UnhandledException");
inline const QString processExceptionLabel = QStringLiteral("Process.UnhandledException");
inline const QString unobservedTaskExceptionLabel =
    QStringLiteral("ThreadPool.UnobservedTaskException");
inline const QString startupSaveExceptionLabel = QStringLiteral("App.StartupPreferencesSave");

// The crash log: "ide-crash.log" in the folder "Logs" of the IDE's data folder, only ever
// appended to. Each record is four lines ending in CR LF: "====", the local time, the label
// of the source that reported the failure, and the exception's text.
class CrashLog {
public:
    CrashLog() = delete;

    static QString filePath();

    // Appends one record; a record that cannot be written is lost without a word. Any
    // thread; records of several threads never interleave.
    static void write(const QString &label, std::exception_ptr exception) noexcept;

    // Texts that records show as "***" wherever they occur (the sign-in token).
    static void setHiddenTexts(const QStringList &texts);
};

// The local time with its offset from UTC and seven fractional second digits, as
// 2025-03-01T14:07:09.1234567+01:00.
QString crashLogTimestamp(std::chrono::system_clock::time_point time);

// The exception's type and message, and those of the exceptions nested in it; "(no
// exception details)" when there is no exception.
QString exceptionDetails(std::exception_ptr exception);

// The exception's message alone, as a user reads it.
QString exceptionMessage(std::exception_ptr exception);

} // namespace Morvane
