/*
 * Checks which provider the assistant uses, given its environment variables, a cached sign-in
 * session, the selected model and the known Copilot models. A table of named cases feeds
 * chooseAssistantProvider through a parameterized test. A separate test covers
 * assistantEnvironmentValue, which reads and trims a single variable.
 */
#include "assistant/AssistantProviderChoice.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace Morvane {

// The names are indexed by the numeric value of Kind, so they must follow the enum's order and
// grow with it.
void PrintTo(const AssistantProviderChoice &choice, std::ostream *out) {
    static const char *const kinds[] = {"None", "OpenAiCompatible", "Copilot"};
    *out << kinds[int(choice.Kind)] << ' '
         << (choice.Model ? choice.Model->toStdString() : std::string("(no model)"));
}

} // namespace Morvane

namespace {

// The name becomes part of the GoogleTest test name, so it must be unique and hold only letters,
// digits or underscores.
struct ChoiceCase {
    const char *name;
    AssistantProviderSettings settings;
    AssistantProviderChoice expected;
};

// Without this, GoogleTest would have no readable form for the parameter and would print its raw
// bytes.
void PrintTo(const ChoiceCase &choice, std::ostream *out) {
    *out << choice.name;
}

const std::optional<QString> endpoint = u"https://models.example/v1/chat/completions"_s;
const std::optional<QString> key = u"sk-test"_s;
const QStringList copilotModels{u"gpt-4o"_s, u"claude-sonnet-4"_s};

using Kind = AssistantProviderKind;

// Settings are listed as endpoint, key, model variable, cached session, selection and known
// models. The endpoint wins if it has a key and a model, taken from the variable or else from a
// selection other than auto. Failing that, a cached session gives Copilot, and without one the
// default choice is expected. Copilot gets a model only if the selection is in the known list,
// ignoring case, and keeps the selection's spelling. Auto never names a model, even when the list
// contains it.
const ChoiceCase choiceCases[] = {
    {"AllThreeVariables",
     {endpoint, key, u"gpt-4o"_s, false, u"auto"_s, {}},
     {Kind::OpenAiCompatible, u"gpt-4o"_s}},
    {"AllThreeVariablesBeatACachedSession",
     {endpoint, key, u"gpt-4o"_s, true, u"claude-sonnet-4"_s, copilotModels},
     {Kind::OpenAiCompatible, u"gpt-4o"_s}},
    {"NoModelVariableTakesTheSelection",
     {endpoint, key, {}, false, u"llama3"_s, {}},
     {Kind::OpenAiCompatible, u"llama3"_s}},
    {"NoModelVariableAndAutoIsNoEndpoint", {endpoint, key, {}, false, u"AUTO"_s, {}}, {}},
    {"NoModelVariableAndAutoFallsToCopilot",
     {endpoint, key, {}, true, u"auto"_s, {}},
     {Kind::Copilot, {}}},
    {"NoKey", {endpoint, {}, u"gpt-4o"_s, false, u"auto"_s, {}}, {}},
    {"NoEndpoint", {{}, key, u"gpt-4o"_s, false, u"auto"_s, {}}, {}},
    {"NoKeyWithACachedSession",
     {endpoint, {}, u"gpt-4o"_s, true, u"auto"_s, {}},
     {Kind::Copilot, {}}},
    {"NothingConfigured", {{}, {}, {}, false, u"gpt-4o"_s, copilotModels}, {}},
    {"CopilotWithAKnownModel",
     {{}, {}, {}, true, u"gpt-4o"_s, copilotModels},
     {Kind::Copilot, u"gpt-4o"_s}},
    {"CopilotWithAKnownModelInAnotherCase",
     {{}, {}, {}, true, u"Claude-Sonnet-4"_s, copilotModels},
     {Kind::Copilot, u"Claude-Sonnet-4"_s}},
    {"CopilotWithAnUnknownModel",
     {{}, {}, {}, true, u"o3-mini"_s, copilotModels},
     {Kind::Copilot, {}}},
    {"CopilotBeforeAnyModelList", {{}, {}, {}, true, u"gpt-4o"_s, {}}, {Kind::Copilot, {}}},
    {"CopilotWithAuto", {{}, {}, {}, true, u"Auto"_s, QStringList{u"auto"_s}}, {Kind::Copilot, {}}},
};

class ProviderChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ProviderChoice, FollowsTheVariablesTheSessionAndTheSelection) {
    EXPECT_EQ(chooseAssistantProvider(GetParam().settings), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ProviderChoice, ::testing::ValuesIn(choiceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AssistantEnvironment, ValuesAreReadEachTimeAndTrimmedAndBlankIsAbsent) {
    // The variable belongs to the whole process, so the test uses a name of its own and removes it
    // at the end. Changing it between calls would expose a value cached by the first read.
    constexpr const char *name = "MORVANE_TEST_ASSISTANT_VALUE";
    qputenv(name, "  https://models.example/v1  \n");
    EXPECT_EQ(assistantEnvironmentValue(name), u"https://models.example/v1"_s);
    // A variable that is set but blank gives the same result as one that is not set.
    qputenv(name, " \t ");
    EXPECT_EQ(assistantEnvironmentValue(name), std::nullopt);
    qunsetenv(name);
    EXPECT_EQ(assistantEnvironmentValue(name), std::nullopt);
}

} // namespace
