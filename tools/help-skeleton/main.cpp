// help-skeleton [HELP_FOLDER]
//
// Writes the pending page of every system function that has no page yet and brings the
// signature table of every function page up to date with the compiler's catalogue. The folder
// defaults to the repository's Help folder. Run it after the catalogue changes, or to start a
// function's page. Then `help-check system-functions/<key>.html` checks that page, samples
// included, and `help-check` alone (or the ctest HelpPages.EveryPageOfTheHelpFolderPasses)
// every page.
//
// The help pages are well-formed XHTML without a namespace declaration (a namespaced page
// shows nothing) and use only the elements the help renderer knows:
//   a b strong i em u p br h1 h2 h3 ul ol li hr div article section center img pre code
//   table thead tbody tfoot tr th td
// Any other element is dropped with its text, and so is text directly in body, div or a list.
// Only the entities of XML itself exist: write &lt; &gt; &amp;, never &nbsp;.
//
// A function page is system-functions/<key>.html, where <key> is the function's GetHelpSlug:
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <html>
//   <head>
//     <title>Left$</title>                       the display name, type suffix included
//   </head>
//   <body class="pending">                       drop class="pending" once the page is written
//     <h1>Left$</h1>
//     <p class="summary">...</p>                 the same text as the function's index row
//     <table class="signatures">...</table>      written by this tool: one row per signature
//     <h2>Behaviour</h2>                         a page that is not pending needs this part
//     <p>...</p>
//     <pre>...</pre>                             and at least one sample
//     <pre class="output">...</pre>              optional: what the sample above prints
//   </body>
//   </html>
//
// Samples: every pre or code that the renderer shows as a block (directly in body, div, a table
// cell, or after the text of p and li) is a whole program; it must build, and when the next
// element is <pre class="output"> it must run headless, end by itself within a few seconds and
// print exactly that text. A failing program is described in prose with inline <code>. A table
// cell shows its own text first and every element in it as a block of its own, so put inline
// markup in a cell inside a <p>. Links are relative ("../language-reference/enums.html") or
// help addresses ("help://system-functions/left"); both must reach a page.
//
// The summaries come from the index page system-functions.html: each table row whose first cell
// links to "system-functions/<key>.html" gives, in its second cell, that function's summary.

#include "FunctionPageUpdate.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace Morvane;

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream errors(stderr);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() > 1 || (!arguments.isEmpty() && arguments[0].startsWith(u'-'))) {
        errors << "usage: help-skeleton [HELP_FOLDER]\n";
        return 2;
    }
    const QString folder =
        arguments.isEmpty() ? QStringLiteral(MORVANE_HELP_FOLDER) : arguments.first();
    const FunctionPageUpdateReport report = updateFunctionPages(folder);
    for (const QString &problem : report.Problems)
        errors << problem << '\n';
    out << "Written " << report.Written << ", signature tables updated " << report.Updated
        << ", unchanged " << report.Unchanged << ".\n";
    return report.Problems.isEmpty() ? 0 : 1;
}
