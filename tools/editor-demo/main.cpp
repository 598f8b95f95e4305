/*
 * Opens the file named on the command line in an EditorDemo, applies the caret and breakpoint
 * options and runs the event loop. With a screenshot target it instead waits for the first applied
 * analysis, lets the drawing settle, saves the window and quits. Wrong usage ends with 2, an
 * unreadable file or a failed save with 1.
 */
#include "EditorDemo.h"

#include "editor/TextEditor.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTimer>

#include <cstdio>

namespace {

// Long enough for the scope guides, which follow the caret on the thread pool.
constexpr int ScreenshotDelayMs = 600;

// Prints the message and nothing more; the caller chooses the exit code.
void fail(const QString &message) {
    std::fprintf(stderr, "editor-demo: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("editor-demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Opens a Morvane source file in the code editor with all its add-ons."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The source file."));
    const QCommandLineOption caret(QStringLiteral("caret"),
                                   QStringLiteral("Puts the caret at the end of the line."),
                                   QStringLiteral("LINE"));
    const QCommandLineOption breakpoint(QStringLiteral("breakpoint"),
                                        QStringLiteral("Sets a breakpoint on the line."),
                                        QStringLiteral("LINE"));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Saves the window as a PNG image once analysed, then quits."),
        QStringLiteral("PNG"));
    parser.addOptions({caret, breakpoint, screenshot});
    parser.process(application);

    if (parser.positionalArguments().size() != 1) {
        fail(QStringLiteral("expected one FILE (see --help)"));
        return 2;
    }
    // Made absolute because the demo passes the path on to the analysis and to the lookups that
    // compare by file.
    const QString path = QFileInfo(parser.positionalArguments().front()).absoluteFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return 1;
    }

    // The constructor already starts the first analysis. Its result arrives through a queued call,
    // which has to wait for exec(), so the screenshot connection further down is still in time.
    Morvane::EditorDemo demo(path, QString::fromUtf8(file.readAll()));
    demo.setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - editor-demo"));
    demo.resize(1000, 780);
    demo.show();
    demo.editor().setFocus();
    if (parser.isSet(caret)) {
        // LINE counts from 1 and blocks from 0, so 12 finds block 11. Text that is no number gives
        // 0, hence block -1, which is not valid and leaves the caret where it was.
        const QTextBlock line =
            demo.editor().document()->findBlockByNumber(parser.value(caret).toInt() - 1);
        if (line.isValid())
            demo.editor().setCaretOffset(line.position() + line.length() - 1);
    }
    // The option may be repeated. As each value toggles, a line given twice is set and then
    // cleared again.
    for (const QString &line : parser.values(breakpoint))
        demo.toggleBreakpoint(line.toInt());

    if (parser.isSet(screenshot)) {
        const QString target = parser.value(screenshot);
        QObject::connect(&demo, &Morvane::EditorDemo::analysisApplied, &demo, [&demo, target] {
            // The wait begins when the analysis has been applied. The demo is the timer's context,
            // so the shot is dropped if the demo is destroyed first.
            QTimer::singleShot(ScreenshotDelayMs, &demo, [&demo, target] {
                if (!demo.grab().save(target, "PNG")) {
                    fail(QStringLiteral("cannot write %1").arg(target));
                    // Works because this runs inside the event loop; exec() then returns 1 to the
                    // shell.
                    QApplication::exit(1);
                    return;
                }
                QApplication::quit();
            });
        });
    }
    return application.exec();
}
