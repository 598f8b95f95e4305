/*
 * Checks how model ids are sorted into vendor groups for display. GetAssistantModelGroupName maps
 * one id to its group, and groupAssistantModels applies such names to a whole list, removes
 * duplicates and orders the result.
 */
#include "assistant/AssistantModelGroups.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace Morvane {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AssistantModelGroup for failures to print readable groups.
void PrintTo(const AssistantModelGroup &group, std::ostream *out) {
    *out << group.Name.toStdString() << ": " << group.ModelIds.join(u", ").toStdString();
}

} // namespace Morvane

namespace {

TEST(ModelGroups, VendorsComeFromThePrefixBeforeTheFirstHyphenOrSlash) {
    // Without a separator the whole id is the prefix: o1 is known, but gpt4 is not and just gets a
    // capital letter. An unknown prefix names its own group, so claudette-1 gives Claudette, not
    // Anthropic. A leading separator leaves no prefix, and the id is returned unchanged.
    const std::pair<QString, QString> cases[] = {
        {u"claude-sonnet-4"_s, u"Anthropic"_s},
        {u"gpt-4o"_s, u"OpenAI"_s},
        {u"o3-mini"_s, u"OpenAI"_s},
        {u"o1"_s, u"OpenAI"_s},
        {u"o4-mini"_s, u"OpenAI"_s},
        {u"GPT-5"_s, u"OpenAI"_s},
        {u"mai-ds-r1"_s, u"Microsoft"_s},
        {u"grok-code-fast-1"_s, u"xAI"_s},
        {u"kimi-k2"_s, u"Moonshot AI"_s},
        {u"gemini-2.5-pro"_s, u"Google"_s},
        {u"mistral-large"_s, u"Mistral"_s},
        {u"MISTRAL-small"_s, u"Mistral"_s},
        {u"meta/llama-3"_s, u"Meta"_s},
        {u"claude/opus"_s, u"Anthropic"_s},
        {u"-claude"_s, u"-claude"_s},
        {u"/gpt"_s, u"/gpt"_s},
        {u"llama3"_s, u"Llama3"_s},
        {u"gpt4"_s, u"Gpt4"_s},
        {u"claudette-1"_s, u"Claudette"_s},
    };
    for (const auto &[id, group] : cases)
        EXPECT_EQ(GetAssistantModelGroupName(id), group) << id.toStdString();
}

TEST(ModelGroups, EachIdOnceWithoutAutoGroupsAndIdsOrderedIgnoringCase) {
    // GPT-4o repeats gpt-4o in another case, and the spelling that came first is kept. Both
    // spellings of auto disappear.
    const QStringList ids{u"gpt-4o"_s,  u"claude-sonnet-4"_s, u"Auto"_s,           u"GPT-4o"_s,
                          u"o3-mini"_s, u"mistral-large"_s,   u"Claude-Haiku-3"_s, u"auto"_s,
                          u"gpt-4.1"_s, u"Mistral-Small"_s};
    const std::vector<AssistantModelGroup> expected{
        {u"Anthropic"_s, {u"Claude-Haiku-3"_s, u"claude-sonnet-4"_s}},
        {u"Mistral"_s, {u"mistral-large"_s, u"Mistral-Small"_s}},
        {u"OpenAI"_s, {u"gpt-4.1"_s, u"gpt-4o"_s, u"o3-mini"_s}},
    };
    EXPECT_EQ(groupAssistantModels(ids), expected);
    EXPECT_TRUE(groupAssistantModels({}).empty());
    EXPECT_TRUE(groupAssistantModels({u"AUTO"_s}).empty());
}

} // namespace
