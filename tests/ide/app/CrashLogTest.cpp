/*
 * Checks the text that crash records leave on disk and the routes by which an exception gets
 * there. The first tests call CrashLog::write directly and compare the file in a temporary data
 * home with a pattern. The hook tests throw from an event handler, a timer slot, a pool task and a
 * bare thread, then look for a record with the source name of that route. The fixture gives a test
 * its own data home, so record counts such as 3 and 200 are exact.
 */
#include "ThemeTestSupport.h"

#include "app/BackgroundTask.h"
#include "app/CrashLog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>

#include <stdexcept>
#include <thread>
#include <vector>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

// Matches the head of a record: four equals signs, then a timestamp with seven fractional digits
// and a numeric offset, each line ended by CR LF. It has no anchors, so the tests can embed it in
// longer patterns and repeat it.
const QString recordPattern =
    uR"(====\r\n\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{7}[+-]\d\d:\d\d\r\n)"_s;

// Reads the file again on each call, so the text holds the records written up to that moment.
QString crashLog(const Testing::TemporaryDataHome &dataHome) {
    return QString::fromUtf8(Testing::readBytes(dataHome.crashLogFile()));
}

class CrashLogTest : public ::testing::Test {
protected:
    Testing::TemporaryDataHome dataHome;
};

TEST_F(CrashLogTest, ARecordIsFourLinesAppendedToAFileOnlyTheUserCanRead) {
    CrashLog::write(u"Some.Source"_s, std::make_exception_ptr(std::runtime_error("it broke")));
    // A null exception pointer still gives a full record, with a fixed phrase in place of the
    // details.
    CrashLog::write(u"Other.Source"_s, nullptr);
    // The anchors tie the two records to the start and the end of the file, so another record
    // before, between or after them fails the match.
    const QRegularExpression records(
        u"^"_s + recordPattern + uR"(Some\.Source\r\nstd::runtime_error: it broke\r\n)"_s +
        recordPattern + uR"(Other\.Source\r\n\(no exception details\)\r\n$)"_s);
    EXPECT_TRUE(records.match(crashLog(dataHome)).hasMatch()) << crashLog(dataHome).toStdString();
    EXPECT_EQ(CrashLog::filePath(), dataHome.crashLogFile());
    // Under a umask of 022, plain creation would give 0755 and 0644, so there these narrower modes
    // do not come by default.
    EXPECT_EQ(Testing::modeBits(dataHome.morvaneFolder() + u"/Logs"_s), 0700);
    EXPECT_EQ(Testing::modeBits(dataHome.crashLogFile()), 0600);
}

TEST_F(CrashLogTest, NestedExceptionsAndOtherThrownValuesAreDescribed) {
    try {
        try {
            throw std::invalid_argument("inner cause");
        } catch (...) {
            // std::throw_with_nested stores the exception being handled, so it has to run inside
            // the inner catch block. Outside one there would be no inner cause to describe.
            std::throw_with_nested(std::runtime_error("outer failure"));
        }
    } catch (...) {
        // The first name is the wrapper class that libstdc++ throws for nested exceptions, so this
        // text depends on that library. The cause follows after a plain LF.
        EXPECT_EQ(exceptionDetails(std::current_exception()),
                  u"std::_Nested_exception<std::runtime_error>: outer failure\n"
                  " ---> std::invalid_argument: inner cause"_s);
    }
    // A thrown int is no std::exception and has no what() to ask, so a fixed phrase stands in for
    // type and message.
    EXPECT_EQ(exceptionDetails(std::make_exception_ptr(42)), u"an exception of an unknown type"_s);
    EXPECT_EQ(exceptionMessage(std::make_exception_ptr(std::runtime_error("plain"))), u"plain"_s);
}

TEST_F(CrashLogTest, HiddenTextsShowAsStars) {
    CrashLog::setHiddenTexts({u"gho_secret123"_s});
    CrashLog::write(u"Some.Source"_s,
                    std::make_exception_ptr(std::runtime_error("bad token gho_secret123 here")));
    // The list is set through a static call, not through the fixture, so it is emptied here for
    // the tests that follow. The record is already on disk, so the checks below still see the
    // masked text.
    CrashLog::setHiddenTexts({});
    EXPECT_TRUE(crashLog(dataHome).contains(u"bad token *** here"_s));
    EXPECT_FALSE(crashLog(dataHome).contains(u"gho_secret123"_s));
}

TEST_F(CrashLogTest, ARecordThatCannotBeWrittenIsDropped) {
    // A plain file sits where the log folder belongs, so the log cannot be created inside it. The
    // write must return without throwing for the test to reach its check.
    Testing::writeBytes(dataHome.morvaneFolder() + u"/Logs"_s, "not a folder");
    CrashLog::write(u"Some.Source"_s, nullptr);
    EXPECT_FALSE(QFile::exists(dataHome.crashLogFile()));
}

TEST_F(CrashLogTest, RecordsOfManyThreadsStayWhole) {
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([] {
            for (int record = 0; record < 25; ++record)
                CrashLog::write(u"Worker.Source"_s,
                                std::make_exception_ptr(std::runtime_error("failed")));
        });
    }
    // Reading before all threads are joined could catch the log while it still grows, and
    // destroying a joinable std::thread ends the process.
    for (std::thread &thread : threads)
        thread.join();
    // 8 threads with 25 records each make 200, and the pattern must repeat exactly that often, so
    // one lost or interleaved record fails the match.
    const QRegularExpression whole(u"^("_s + recordPattern +
                                   uR"(Worker\.Source\r\nstd::runtime_error: failed\r\n){200}$)"_s);
    EXPECT_TRUE(whole.match(crashLog(dataHome)).hasMatch());
}

TEST(CrashLogTimestamp, HasSevenFractionalDigitsAndTheLocalOffset) {
    using namespace std::chrono;
    // 123,456,700 ns is a whole number of 100 ns steps, so seven digits show it as .1234567
    // without rounding.
    const auto time = sys_seconds(seconds(1'700'000'000)) + nanoseconds(123'456'700);
    const QString text = crashLogTimestamp(time);
    ASSERT_TRUE(QRegularExpression(uR"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.1234567[+-]\d\d:\d\d$)"_s)
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::LocalTime);
    // Date, T and time to the second take 10 + 1 + 8 = 19 characters. The expected text comes from
    // the machine's own time zone, so the test does not depend on a particular one.
    EXPECT_EQ(text.left(19), local.toString(Qt::ISODate).left(19));
    // The offset comes in seconds: -12600 gives -210 minutes, printed as -03:30. The absolute
    // values keep a second minus sign out of the hours and minutes.
    const int offset = local.offsetFromUtc() / 60;
    EXPECT_EQ(text.right(6), QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+',
                                               std::abs(offset) / 60, std::abs(offset) % 60));
}

// Throws from its event handler.
class FailingReceiver : public QObject {
public:
    // Only QEvent::User throws. Other events go on to QObject::event, which also carries out calls
    // queued to this object.
    bool event(QEvent *event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(event);
    }
};

using CrashLogHooks = CrashLogTest;

TEST_F(CrashLogHooks, AThrowInAnEventHandlerIsLoggedReportedAndTheProcessGoesOn) {
    App &app = *App::current();
    QSignalSpy reported(&app, &App::UnhandledExceptionCaught);
    FailingReceiver receiver;
    QEvent event(QEvent::User);
    // The handler runs inside this call, so a plain false shows that the exception was caught
    // before it could reach the test.
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QTimer::singleShot(0, &receiver, [] { throw std::runtime_error("slot failed"); });
    // The zero timer may need a later round of the event loop than the posted event, so two rounds
    // are run.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_EQ(Testing::crashRecordCount(dataHome.crashLogFile()), 3);
    EXPECT_EQ(crashLog(dataHome).count(u"\r\nDispatcher.UIThread.UnhandledException\r\n"_s), 3);
    ASSERT_EQ(reported.count(), 3);
    // The signals follow the order of the throws: the sent event, the posted event, then the timer
    // slot at index 2.
    EXPECT_EQ(reported.at(0).at(0).toString(), u"handler failed"_s);
    EXPECT_EQ(reported.at(2).at(0).toString(), u"slot failed"_s);
}

TEST_F(CrashLogHooks, AThrowInABackgroundTaskIsLoggedAndTheProcessGoesOn) {
    startBackgroundTask([] { throw std::runtime_error("task failed"); });
    std::atomic<bool> ran = false;
    startBackgroundTask([&ran] { ran = true; });
    // The second task holds a reference to the local flag, so it must be done before the flag is
    // read or goes out of scope. That it ran at all shows the pool still works after the throw.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(ran);
    EXPECT_EQ(Testing::crashRecordCount(dataHome.crashLogFile()), 1);
    EXPECT_TRUE(crashLog(dataHome).contains(
        u"\r\nThreadPool.UnobservedTaskException\r\nstd::runtime_error: task failed\r\n"_s));
}

TEST_F(CrashLogHooks, AnExceptionThatEndsTheProcessIsLoggedFirst) {
    // The block runs in a child process, because an exception that leaves a thread function calls
    // std::terminate. The parent then reads the record the child left in the shared data home.
    EXPECT_DEATH(
        {
            App::RegisterGlobalExceptionLogging();
            std::thread([] { throw std::runtime_error("nobody caught this"); }).join();
        },
        "nobody caught this");
    EXPECT_EQ(Testing::crashRecordCount(dataHome.crashLogFile()), 1);
    EXPECT_TRUE(crashLog(dataHome).contains(
        u"\r\nProcess.UnhandledException\r\nstd::runtime_error: nobody caught this\r\n"_s));
}

TEST_F(CrashLogHooks, TheCachedTokenNeverReachesARecord) {
    Testing::FakeSecretStore &secrets = Testing::freshSecretStore();
    App &app = *App::current();
    UserPreferences preferences;
    preferences.AssistantCachedToken = u"gho_secret123"_s;
    // Nothing here calls setHiddenTexts, so the masking checked below has to follow from this
    // update.
    app.UpdatePreferences(preferences);
    ASSERT_EQ(secrets.secrets.size(), 1);
    FailingReceiver receiver;
    QTimer::singleShot(0, &receiver, [] { throw std::runtime_error("sent gho_secret123"); });
    QCoreApplication::processEvents();
    // The App is shared with other tests, so the token is taken out of its preferences again.
    app.UpdatePreferences(UserPreferences());
    EXPECT_TRUE(crashLog(dataHome).contains(u"std::runtime_error: sent ***\r\n"_s));
    EXPECT_FALSE(crashLog(dataHome).contains(u"gho_secret123"_s));
}

} // namespace
} // namespace Morvane
