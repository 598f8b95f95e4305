/*
 * Turns samples into findings by building and running them. run() spreads the jobs over a thread
 * pool and joins the results in job order. runOne() takes one job through writing, building,
 * running and comparing, and returns at the first step that fails, so a sample yields at most one
 * finding. Parallel jobs share the builder, and each works in its own numbered folder.
 */
#include "HelpSampleRunner.h"

#include "codegen/MorvaneBuildPipeline.h"
#include "codegen/NativeExecutableBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>

namespace Morvane {

namespace {

const QString SampleFileName = QStringLiteral("sample.mv");

// Messages name the sample's scratch file; the page is what the reader knows.
QString withoutScratchPath(QString message, const QString &sourcePath) {
    message.replace(sourcePath, QStringLiteral("sample"));
    return message.trimmed();
}

// Drops one final line feed, so "a\n" and "a" both give one line while "a\n\n" gives two. Empty
// text gives one empty line, so the list is never empty.
QStringList outputLines(QString text) {
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

// The first line where the printed output and the page differ, as a finding.
std::optional<HelpPageFinding> outputDifference(const HelpSampleJob &job, const QString &printed) {
    const QStringList actual = outputLines(printed);
    const QStringList expected = outputLines(*job.Sample.ExpectedOutput);
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const QString shown = i < expected.size() ? expected[i] : QString();
        const QString got = i < actual.size() ? actual[i] : QString();
        // The size tests keep a missing line apart from an empty one, as both are empty strings
        // here.
        if (i < actual.size() && i < expected.size() && shown == got)
            continue;
        const int line = job.Sample.OutputFirstLine + int(std::min(i, expected.size() - 1));
        if (i >= expected.size())
            return HelpPageFinding{
                job.Page, line,
                QStringLiteral("the sample prints more than its output shows: '") + got + u'\''};
        if (i >= actual.size())
            return HelpPageFinding{job.Page, line,
                                   QStringLiteral("the sample stops printing before '") + shown +
                                       u'\''};
        return HelpPageFinding{job.Page, line,
                               QStringLiteral("the sample prints '") + got +
                                   QStringLiteral("' where its output shows '") + shown + u'\''};
    }
    return std::nullopt;
}

} // namespace

HelpSampleRunner::HelpSampleRunner(const NativeExecutableBuilder &builder,
                                   int timeLimitMilliseconds)
    : m_builder(builder)
    , m_timeLimit(timeLimitMilliseconds) {}

std::vector<HelpPageFinding> HelpSampleRunner::run(const std::vector<HelpSampleJob> &jobs,
                                                   const QString &scratchFolder) const {
    std::vector<int> indices(jobs.size());
    std::iota(indices.begin(), indices.end(), 0);
    // Each build runs two compilers at once.
    QThreadPool pool;
    // Half the ideal thread count but at least two: 12 gives 6, and 1 gives 2.
    pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    // Blocks until the jobs are done, so the lambda can capture by reference, and keeps index
    // order whichever build finishes first.
    const auto results = QtConcurrent::blockingMapped<std::vector<std::vector<HelpPageFinding>>>(
        &pool, indices, [&](int index) {
            return runOne(jobs[index], scratchFolder + u'/' + QString::number(index));
        });
    std::vector<HelpPageFinding> findings;
    for (const std::vector<HelpPageFinding> &result : results)
        findings.insert(findings.end(), result.begin(), result.end());
    return findings;
}

std::vector<HelpPageFinding> HelpSampleRunner::runOne(const HelpSampleJob &job,
                                                      const QString &folder) const {
    const HelpSample &sample = job.Sample;
    const QString source = folder + u'/' + SampleFileName;
    QFile file(source);
    // The folder must exist before the file is opened. Flushing brings out buffered write errors
    // here, before the build reads the file.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
        file.write(sample.Code.toUtf8()) < 0 || !file.flush())
        return {
            {job.Page, sample.FirstLine, QStringLiteral("cannot write the sample to ") + source}};
    file.close();

    QString log;
    QTextStream output(&log);
    const MorvaneBuildResult result =
        MorvaneBuildPipeline::Build(source, &output, &m_builder, false, false);
    if (!result.Succeeded) {
        const MorvaneBuildFailure &failure = *result.Failure;
        const bool inSample = failure.FileName && failure.LineNumber > 0;
        const int line = inSample ? sample.FirstLine + failure.LineNumber - 1 : sample.FirstLine;
        return {{job.Page, line,
                 QStringLiteral("the sample does not build: ") +
                     withoutScratchPath(failure.Message, source)}};
    }
    // A sample without an output block only has to build; it is not run.
    if (!sample.ExpectedOutput)
        return {};

    QProcess program;
    // Extends the inherited environment instead of replacing it; the dummy drivers let SDL run
    // without a screen or sound device.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.start(*result.ExecutableFile, {});
    if (!program.waitForFinished(m_timeLimit)) {
        program.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        program.waitForFinished();
        return {
            {job.Page, sample.FirstLine,
             QStringLiteral("the sample did not end within %1 seconds").arg(m_timeLimit / 1000.0)}};
    }
    const QString errors =
        withoutScratchPath(QString::fromUtf8(program.readAllStandardError()), source);
    // Checked before the output, so a crash is reported as such and not as missing lines.
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return {{job.Page, sample.FirstLine,
                 QStringLiteral("the sample ends with exit code %1: ").arg(program.exitCode()) +
                     errors}};
    if (std::optional<HelpPageFinding> difference =
            outputDifference(job, QString::fromUtf8(program.readAllStandardOutput())))
        return {*difference};
    return {};
}

} // namespace Morvane
