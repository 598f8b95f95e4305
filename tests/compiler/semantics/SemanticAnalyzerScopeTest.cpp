#include "semantics/SemanticAnalyzerScope.h"
#include "semantics/SemanticErrorException.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

using Scope = SemanticAnalyzer::Scope;
using Symbol = SemanticAnalyzer::Symbol;

// Each name is declared with its position in the list as array rank, to tell entries apart.
void declare(Scope &scope, const QStringList &names) {
    for (qsizetype i = 0; i < names.size(); ++i)
        scope.Declare(names[i], SemanticAnalyzer::eSymbolKind::Variable, eSemanticType::Unknown,
                      u"/m.mv"_s, 1, 1, std::nullopt, int(i) + 1);
}

int resolvedRank(const Scope &scope, const QString &name) {
    const Symbol *symbol = scope.TryResolve(name);
    return symbol ? symbol->ArrayRank : 0;
}

} // namespace

TEST(SemanticAnalyzerScope, SuffixedVariantsOfTheSameScopeComeBeforeEnclosingScopes) {
    Scope outer(nullptr);
    declare(outer, {u"name"_s, u"total#"_s, u"total!"_s});
    Scope inner(&outer);
    declare(inner, {u"Name%"_s, u"count#"_s, u"count!"_s, u"count%"_s, u"COUNT$"_s});

    EXPECT_EQ(resolvedRank(inner, u"name"_s), 1);   // name% of the inner scope
    EXPECT_EQ(resolvedRank(outer, u"NAME"_s), 1);   // the outer name itself
    EXPECT_EQ(resolvedRank(inner, u"count"_s), 5);  // "$" first, whatever the order declared
    EXPECT_EQ(resolvedRank(inner, u"total"_s), 3);  // "!" before "#"
    EXPECT_EQ(resolvedRank(inner, u"count%"_s), 4); // a suffixed name finds itself
    EXPECT_EQ(inner.TryResolve(u"coun"_s), nullptr);
    EXPECT_EQ(inner.TryResolve(QString()), nullptr);
    EXPECT_EQ(inner.TryResolveClassicSuffixVariant(u"total"_s), nullptr); // own table only
    ASSERT_NE(inner.TryResolveClassicSuffixVariant(u"count"_s), nullptr);

    try {
        declare(inner, {u"count#"_s});
        FAIL() << "no error";
    } catch (const SemanticErrorException &error) {
        EXPECT_EQ(error.Message(), u"/m.mv:1:1: semantic error: duplicate symbol 'count#' in the "
                                   u"same scope"_s);
    }
}
