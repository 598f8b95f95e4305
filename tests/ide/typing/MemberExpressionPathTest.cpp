/*
 * Checks how an identifier is located near an offset, widened over dots into a member chain and
 * normalized, and how the word to complete is delimited. The chain helper joins the first three
 * steps: find the bounds, push them left and right until nothing more fits, then normalize the
 * slice.
 */
#include "workbench/typing/MemberExpressionPath.h"
#include "workbench/typing/CompletionIdentifier.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvane;

namespace {

// The text between the bounds found at index, or "none".
std::string boundsAt(const char *text, int index) {
    const QString line = QString::fromUtf8(text);
    int start = -1;
    int end = -1;
    if (!TryGetIdentifierBoundsAtOrBefore(line, index, start, end))
        return "none";
    // The end is exclusive, so the difference of the bounds is the length.
    return line.sliced(start, end - start).toStdString();
}

TEST(MemberExpressionPath, IdentifierBoundsAtOrBeforeAnIndex) {
    EXPECT_EQ(boundsAt("speed = 1", 2), "speed");
    EXPECT_EQ(boundsAt("speed = 1", 0), "speed");
    // Other characters before the index are passed over.
    EXPECT_EQ(boundsAt("name$ = ", 7), "name$");
    // Index 5 is just past the last character and still finds b; indexes beyond either end are
    // clamped, so -4 acts like 0.
    EXPECT_EQ(boundsAt("a + b", 5), "b");
    EXPECT_EQ(boundsAt("a + b", 99), "b");
    EXPECT_EQ(boundsAt("a + b", -4), "a");
    EXPECT_EQ(boundsAt("  = ", 3), "none");
    EXPECT_EQ(boundsAt("", 0), "none");
}

// The chain that expanding the identifier at index both ways gives, as the hover takes it.
std::string chainAt(const char *text, int index) {
    const QString line = QString::fromUtf8(text);
    int start = 0;
    int end = 0;
    if (!TryGetIdentifierBoundsAtOrBefore(line, index, start, end))
        return "none";
    // Each successful call moves the bound by reference, so the loop needs no body and stops at
    // the first failure.
    while (TryExpandMemberExpressionLeft(line, start)) {
    }
    while (TryExpandMemberExpressionRight(line, end)) {
    }
    return NormalizeMemberExpressionPath(line.sliced(start, end - start)).toStdString();
}

TEST(MemberExpressionPath, ExpandsOverDotsBothWays) {
    EXPECT_EQ(chainAt("x = p.pos.x + 1", 7), "p.pos.x");
    // From p at 4 the end moves over " . pos" and then " . x"; the blanks stay in the slice until
    // normalizing removes them.
    EXPECT_EQ(chainAt("x = p . pos . x + 1", 4), "p.pos.x");
    EXPECT_EQ(chainAt("x = p . pos . x + 1", 14), "p.pos.x");
    EXPECT_EQ(chainAt("x = p.pos. + 1", 4), "p.pos");
}

TEST(MemberExpressionPath, NormalizeDropsWhiteSpaceAndEmptyParts) {
    EXPECT_EQ(NormalizeMemberExpressionPath(QStringLiteral(" p . pos .. x ")), u"p.pos.x");
    EXPECT_EQ(NormalizeMemberExpressionPath(QStringLiteral(" . ")), u"");
}

TEST(CompletionIdentifier, CharactersAndStartOffset) {
    for (const char16_t c : {u'a', u'Z', u'é', u'ж', u'7', u'_', u'!', u'#', u'$', u'%'})
        EXPECT_TRUE(IsCompletionIdentifierCharacter(QChar(c))) << int(c);
    for (const char16_t c : {u' ', u'.', u'(', u'&', u'"', u'\''})
        EXPECT_FALSE(IsCompletionIdentifierCharacter(QChar(c))) << int(c);

    const QString text = QStringLiteral("x = left$");
    EXPECT_EQ(GetCompletionStartOffset(text, 9), 4);
    EXPECT_EQ(GetCompletionStartOffset(text, 99), 4);
    // The character before offset 3 is no identifier character, so the start equals the caret and
    // there is no prefix to complete.
    EXPECT_EQ(GetCompletionStartOffset(text, 3), 3);
    EXPECT_EQ(GetCompletionStartOffset(text, -1), 0);
}

} // namespace
