/*
 * Turns a reported exception into a text record and appends it to a log file, masking registered
 * texts on the way. write() goes through appendRecord(), which takes the mutex, makes the folders,
 * opens the file and writes what recordText() builds. The same mutex guards the list of hidden
 * texts, so setHiddenTexts() may be called while another thread logs. A text is masked only in
 * records written after it was set.
 */
#include "CrashLog.h"

#include "ApplicationDataFolder.h"

#include "support/ExceptionText.h"

#include <QDateTime>
#include <QFile>

#include <cstdlib>
#include <mutex>

namespace Morvane {

namespace {

// A function-local static is built on first use, so logging works even during the static
// initialisation of other files.
std::mutex &logMutex() {
    static std::mutex mutex;
    return mutex;
}

QStringList &hiddenTexts() {
    static QStringList texts;
    return texts;
}

QString logsFolder() {
    return applicationDataFolder() + QStringLiteral("/Logs");
}

// The caller must hold logMutex(), since this reads the shared list of hidden texts.
QString recordText(const QString &label, std::exception_ptr exception) {
    const QString lineEnd = QStringLiteral("\r\n");
    QString record = QStringLiteral("====") + lineEnd +
                     crashLogTimestamp(std::chrono::system_clock::now()) + lineEnd + label +
                     lineEnd + exceptionDetails(exception) + lineEnd;
    for (const QString &hidden : hiddenTexts()) {
        // An empty text matches at every position, so replacing it would riddle the record with
        // asterisks.
        if (!hidden.isEmpty())
            record.replace(hidden, QStringLiteral("***"));
    }
    return record;
}

void appendRecord(const QString &label, std::exception_ptr exception) {
    const std::lock_guard lock(logMutex());
    createPrivateFolder(applicationDataFolder());
    createPrivateFolder(logsFolder());
    QFile file(CrashLog::filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner))
        return;
    file.write(recordText(label, exception).toUtf8());
}

} // namespace

QString CrashLog::filePath() {
    return logsFolder() + QStringLiteral("/ide-crash.log");
}

void CrashLog::write(const QString &label, std::exception_ptr exception) noexcept {
    // The function is noexcept, so an exception escaping from here would end the process while it
    // is reporting another failure.
    try {
        appendRecord(label, exception);
    } catch (...) {
    }
}

void CrashLog::setHiddenTexts(const QStringList &texts) {
    const std::lock_guard lock(logMutex());
    hiddenTexts() = texts;
}

QString crashLogTimestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // One tick is 100 ns, which gives exactly seven fractional digits.
    const auto ticks = duration_cast<nanoseconds>(time.time_since_epoch()).count() / 100;
    const qint64 ticksPerSecond = 10'000'000;
    // Division truncates toward zero, so times before 1970 need rounding down: -1 tick gives 0 - 1
    // = -1 seconds and a fraction of -1 + 10,000,000 = 9,999,999, which keeps the fraction from
    // going negative.
    const qint64 seconds = ticks / ticksPerSecond - (ticks % ticksPerSecond < 0 ? 1 : 0);
    const qint64 fraction = ticks - seconds * ticksPerSecond;
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
    const QDate date = local.date();
    const QTime clock = local.time();
    const int offsetMinutes = local.offsetFromUtc() / 60;
    // The sign is printed on its own, so the parts must be positive: -210 minutes gives '-', 210 /
    // 60 = 3 and 210 % 60 = 30, hence "-03:30".
    const int offset = std::abs(offsetMinutes);
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02d:%02d", date.year(),
                             date.month(), date.day(), clock.hour(), clock.minute(), clock.second(),
                             static_cast<long long>(fraction), offsetMinutes < 0 ? '-' : '+',
                             offset / 60, offset % 60);
}

QString exceptionDetails(std::exception_ptr exception) {
    if (!exception)
        return QStringLiteral("(no exception details)");
    // An exception_ptr does not expose its exception, so it is rethrown and caught here to reach
    // the type and message.
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &error) {
        return describeException(error);
    } catch (...) {
        return QStringLiteral("an exception of an unknown type");
    }
}

QString exceptionMessage(std::exception_ptr exception) {
    if (!exception)
        return QString();
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("an exception of an unknown type");
    }
}

} // namespace Morvane
