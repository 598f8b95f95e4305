/*
 * Checks the small value types that the assistant passes around, together with the helpers that
 * turn text into valid UTF-8 and compact JSON. The points pinned are what equality covers, how
 * messages get their time, when a response is final, and what the error and session texts say. No
 * network or process is involved; clocks are passed in as functions, so times are fixed.
 */
#include "AssistantTestSupport.h"

#include "assistant/AssistantJson.h"
#include "assistant/AssistantStreamUpdate.h"
#include "assistant/AssistantToolDefinition.h"
#include "assistant/AssistantUnauthorizedException.h"
#include "assistant/GitHubAuthSession.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

TEST(AssistantRecordsTest, RecordsCompareTheirTextsAndTheirListsByIdentity) {
    EXPECT_EQ((AssistantToolDefinition{u"read_file"_s, u"Read."_s, u"{}"_s}),
              (AssistantToolDefinition{u"read_file"_s, u"Read."_s, u"{}"_s}));
    EXPECT_NE((AssistantToolDefinition{u"read_file"_s, u"Read."_s, u"{}"_s}),
              (AssistantToolDefinition{u"read_file"_s, u"Read."_s, u"{ }"_s}));

    // The two lists hold equal calls but are separate objects. A response equals another only if
    // both share the same list, so equalCalls makes them differ.
    const AssistantToolCallList calls = toolCalls({{u"1"_s, u"read_file"_s, u"{}"_s}});
    const AssistantToolCallList equalCalls = toolCalls({{u"1"_s, u"read_file"_s, u"{}"_s}});
    EXPECT_EQ((AssistantResponse{u"x"_s, calls}), (AssistantResponse{u"x"_s, calls}));
    EXPECT_NE((AssistantResponse{u"x"_s, calls}), (AssistantResponse{u"x"_s, equalCalls}));

    const AssistantStreamUpdate update{AssistantStreamUpdateKind::FileChanged, u"Changed a.mv"_s,
                                       u"/w/a.mv"_s, std::nullopt};
    EXPECT_EQ(update, update);
    // An empty text is not the same as no text: the last field is empty here but absent in update.
    EXPECT_NE(update, (AssistantStreamUpdate{AssistantStreamUpdateKind::FileChanged,
                                             u"Changed a.mv"_s, u"/w/a.mv"_s, QString()}));
    // The number itself is pinned, so reordering the enum fails here.
    EXPECT_EQ(int(AssistantStreamUpdateKind::ContentDelta), 1);
}

TEST(AssistantRecordsTest, MessagesAreStampedInUtcFromTheirClock) {
    FakeTime time;
    // This clock returns the same instant with an offset of 7200 seconds, or two hours, so the
    // message has to convert it. Comparing times alone would not show that, since QDateTime
    // compares instants; the time spec is therefore checked too.
    const AssistantClock localClock = [&time] { return time.now().toOffsetFromUtc(7200); };
    const AssistantMessage first(localClock, u"user"_s, u"Hi"_s);
    const AssistantMessage same(localClock, u"user"_s, u"Hi"_s);
    // One second is the only difference, which proves that the timestamp takes part in equality.
    const AssistantMessage later([&time] { return time.now().addSecs(1); }, u"user"_s, u"Hi"_s);

    EXPECT_EQ(first.Timestamp.timeSpec(), Qt::UTC);
    EXPECT_EQ(first.Timestamp, time.now());
    EXPECT_EQ(first, same);
    EXPECT_NE(first, later);
    EXPECT_FALSE(first.ToolCalls);
    EXPECT_FALSE(first.ToolCallId);
}

TEST(AssistantRecordsTest, AnAnswerWithAnEmptyListOfCallsIsFinal) {
    // A missing list and an empty one both mean that no tool has to run. One call is enough to
    // make the response not final, whatever its text.
    EXPECT_TRUE((AssistantResponse{u"done"_s, nullptr}).isFinal());
    EXPECT_TRUE((AssistantResponse{u"done"_s, toolCalls({})}).isFinal());
    EXPECT_FALSE((AssistantResponse{QString(), toolCalls({{u"1"_s, u"f"_s, u"{}"_s}})}).isFinal());
}

TEST(AssistantRecordsTest, TheUnauthorizedErrorHasItsOwnFixedMessage) {
    try {
        // It is caught as Error, so the exception must keep deriving from that type; otherwise it
        // would escape and fail the test.
        throw AssistantUnauthorizedException();
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), u"Assistant authorization token is invalid or expired.");
    }
}

TEST(AssistantRecordsTest, TheTextOfASignInSessionLeavesTheTokenOut) {
    const GitHubAuthSession session{u"gho_secret"_s, u"octo"_s};
    EXPECT_FALSE(session.toString().contains(u"gho_secret"));
    EXPECT_TRUE(session.toString().contains(u"octo"));
    EXPECT_EQ(session, (GitHubAuthSession{u"gho_secret"_s, u"octo"_s}));
}

TEST(AssistantRecordsTest, TextsBecomeValidUtf8WhateverTheyHold) {
    // This character lies outside the basic plane, so QString stores it as two surrogates; left(1)
    // and right(1) each take one half.
    const QString die = QString::fromUtf8("\xF0\x9F\x8E\xB2");
    // Each surrogate without its partner becomes EF BF BD, the replacement character, and a pair
    // in the wrong order gives two of them. The literal before b is split because b is a hex digit
    // and would otherwise be read as part of the escape.
    const struct {
        QString text;
        std::string utf8;
    } cases[] = {
        {u"plain"_s, "plain"},
        {die, "\xF0\x9F\x8E\xB2"},
        {u"a"_s + die.left(1), "a\xEF\xBF\xBD"},
        {die.right(1) + u"b"_s, "\xEF\xBF\xBD"
                                "b"},
        {die.right(1) + die.left(1), "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toValidUtf8(c.text), c.utf8) << c.text.toStdString();

    nlohmann::ordered_json value = nlohmann::ordered_json::object();
    // FF is never valid in UTF-8. By default nlohmann::json throws when it writes such a string,
    // so compactJson has to replace the byte instead.
    value["bytes"] = std::string("ok\xFF");
    EXPECT_EQ(compactJson(value), "{\"bytes\":\"ok\xEF\xBF\xBD\"}");
}
