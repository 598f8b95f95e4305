/*
 * Connects argument parsing to the compiler: usage errors go to stderr together with the usage
 * text, requested help goes to stdout, and in the remaining case the exit code is whatever
 * runCompiler returns.
 */
#include "CommandLine.h"
#include "CompilerDriver.h"

#include <QTextStream>

#include <cstdio>

using namespace Morvane;

// Exit codes: 0 success, 1 a reported failure, 2 wrong usage.
int main(int argc, char **argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QString usageError;
    const auto commandLine = parseCommandLine(arguments, usageError);
    if (!commandLine) {
        QTextStream errors(stderr);
        errors << QStringLiteral("morvanec: ") << usageError << u'\n' << usageText() << u'\n';
        return 2;
    }
    QTextStream output(stdout);
    if (commandLine->Help) {
        output << usageText() << u'\n';
        return 0;
    }
    return runCompiler(*commandLine, output);
}
