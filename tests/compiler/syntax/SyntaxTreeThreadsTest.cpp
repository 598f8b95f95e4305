#include "ParseHelpers.h"

#include <gtest/gtest.h>

#include <deque>
#include <latch>
#include <mutex>
#include <thread>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

const QStringList sources{
    u"Dim a%(3)\nFor i = 0 To 2\n    a[i] = i * 2 + Len(\"x\")\nNext\n"_s,
    u"Type Cell\n    Field kind%, items() As Cell\nEnd Type\nFunction Size%(c As Cell)\n"
    u"    Return ArrayLen(c.items)\nEnd Function\n"_s,
    u"x = 1\nSelect x\n    Case 1, 2 To 5\n        DebugPrint \"low\"\n    Case Else\n"
    u"        x = -x\nEnd Select\nWhile x > 0\n    x = x - 1\nWend\n"_s,
    u"Enum Colour\n    Red\n    Green = 4\nEnd Enum\nSub Paint(c As Colour)\n"
    u"    If c = Colour.Red Then\n        DebugPrint Str(c)\n    End If\nEnd Sub\n"_s,
};

// What one thread made and hands to another: the lines it read and the tree it parsed.
struct HandedTree {
    qsizetype Source = 0;
    std::vector<SourceLine> Lines;
    std::shared_ptr<const ProgramSyntax> Program;
};

} // namespace

// The editor analyses on a pool and drops old trees on its own thread, while other analyses
// run: trees and lines made on one thread are read and released on another while more are
// made and released everywhere.
TEST(SyntaxTreeThreads, TreesHandedAcrossThreadsAreReadAndReleasedWhileOthersAreMade) {
    QList<QStringList> expectedDumps;
    for (const QString &source : sources)
        expectedDumps.append(dumpLines(*parseSource(source)));

    constexpr int threadCount = 4;
    constexpr int treesPerThread = 40;
    std::mutex mutex;
    std::deque<HandedTree> handed;
    std::latch start(threadCount);
    std::vector<QStringList> mismatches(threadCount);
    const auto work = [&](int thread) {
        start.arrive_and_wait();
        for (int round = 0; round < treesPerThread; ++round) {
            HandedTree made;
            made.Source = (thread + round) % sources.size();
            made.Lines =
                SourceLineLoader::LoadFromSource(sources[made.Source], testFileName()).readAll();
            made.Program = Parser::Parse(made.Lines);
            HandedTree taken;
            {
                const std::lock_guard lock(mutex);
                handed.push_back(std::move(made));
                if (handed.size() > 1) {
                    taken = std::move(handed.front());
                    handed.pop_front();
                }
            }
            if (!taken.Program)
                continue;
            // Read and released here, outside the lock, while the maker goes on.
            if (dumpLines(*taken.Program) != expectedDumps[taken.Source] ||
                taken.Lines.front().Text != sources[taken.Source].section(u'\n', 0, 0))
                mismatches[std::size_t(thread)].append(sources[taken.Source]);
            taken = HandedTree();
        }
    };
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread)
        threads.emplace_back(work, thread);
    for (std::thread &thread : threads)
        thread.join();

    for (const QStringList &found : mismatches)
        EXPECT_TRUE(found.isEmpty()) << found.join(u"\n---\n"_s).toStdString();
}
