#include "syntax/eSystemFunction.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Morvane;

namespace {

const QString headerPath = QStringLiteral(MORVANE_SOURCE_DIR "/MorvaneRuntime/MorvaneRuntime.h");
const QString callsFixturePath =
    QStringLiteral(MORVANE_FIXTURES_DIR "/runtime/AllSystemFunctionCalls.c");

QByteArray readAll(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

struct ClangRun {
    int exitCode = -1;
    QString output;
};

ClangRun runClang(const QStringList &arguments) {
    const QString clang = QStandardPaths::findExecutable(QStringLiteral("clang"));
    if (clang.isEmpty())
        return {-1, QStringLiteral("clang was not found on PATH")};
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(clang, arguments);
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

const QStringList strictWarnings = {QStringLiteral("-Wall"), QStringLiteral("-Wextra"),
                                    QStringLiteral("-pedantic"), QStringLiteral("-Werror")};

} // namespace

TEST(RuntimeHeaderTest, CompilesAloneAsCAndAsCxx) {
    const QList<QStringList> languages = {
        {QStringLiteral("-x"), QStringLiteral("c"), QStringLiteral("-std=c17")},
        {QStringLiteral("-x"), QStringLiteral("c++"), QStringLiteral("-std=c++17")},
        {QStringLiteral("-x"), QStringLiteral("c++"), QStringLiteral("-std=c++20")},
    };
    for (const QStringList &language : languages) {
        const ClangRun run = runClang(language + strictWarnings +
                                      QStringList{QStringLiteral("-fsyntax-only"), headerPath});
        EXPECT_EQ(run.exitCode, 0) << language.join(u' ').toStdString() << "\n"
                                   << run.output.toStdString();
    }
}

TEST(RuntimeHeaderTest, UnitCallingEverySystemFunctionCompiles) {
    const ClangRun run =
        runClang(strictWarnings +
                 QStringList{QStringLiteral("-x"), QStringLiteral("c"), QStringLiteral("-std=c17"),
                             QStringLiteral("-Werror=int-conversion"),
                             QStringLiteral("-Werror=implicit-function-declaration"),
                             QStringLiteral("-Werror=incompatible-pointer-types"),
                             QStringLiteral("-I" MORVANE_SOURCE_DIR "/MorvaneRuntime"),
                             QStringLiteral("-fsyntax-only"), callsFixturePath});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}

TEST(RuntimeHeaderTest, CallsUnitCoversEverySystemFunctionWithAnEntryPoint) {
    const QString calls = QString::fromUtf8(readAll(callsFixturePath));
    ASSERT_FALSE(calls.isEmpty());
    int covered = 0;
    for (int value = 0; value < SystemFunctionCount; ++value) {
        const QString member = toString(static_cast<eSystemFunction>(value));
        const bool hasEntryPoint =
            member != u"ArrayLen" && member != u"Resize" && member != u"Free";
        const bool called = calls.contains(QStringLiteral("MorvaneRuntime_") + member + u'(');
        EXPECT_EQ(called, hasEntryPoint) << member.toStdString();
        covered += called ? 1 : 0;
    }
    EXPECT_EQ(covered, 208);
}

TEST(RuntimeHeaderTest, CompilerResourceIsTheWorkspaceHeader) {
    const QByteArray onDisk = readAll(headerPath);
    ASSERT_FALSE(onDisk.isEmpty());
    EXPECT_EQ(readAll(QStringLiteral(":/MorvaneRuntime/MorvaneRuntime.h")), onDisk);
}
