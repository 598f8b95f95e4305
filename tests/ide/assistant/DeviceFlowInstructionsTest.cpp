/*
 * Checks how splitDeviceFlowStatus separates the code from the rest of a device flow status text.
 */
#include "assistant/DeviceFlowInstructions.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace Morvane {

// GoogleTest finds PrintTo by argument-dependent lookup, so it sits in Morvane and not in the
// anonymous namespace below.
void PrintTo(const DeviceFlowInstructions &instructions, std::ostream *out) {
    *out << "info \"" << instructions.Info.toStdString() << "\" code \""
         << instructions.Code.toStdString() << '"';
}

} // namespace Morvane

namespace {

TEST(DeviceFlowInstructions, TheCodeLineIsTakenOutOfTheInfo) {
    // The first matching line gives the code, but later ones leave the info too: "SECOND" appears
    // in neither part. Case and the space after the colon both matter.
    const std::pair<QString, DeviceFlowInstructions> cases[] = {
        {u"GitHub device verification started.\nOpen: https://github.com/login/device\n"
         u"Code: WDJB-MJHT\nAfter authorizing, return."_s,
         {u"GitHub device verification started.\nOpen: https://github.com/login/device\n"
          u"After authorizing, return."_s,
          u"WDJB-MJHT"_s}},
        {u"Open it\n   Code:   AB-12  \nCode: SECOND"_s, {u"Open it"_s, u"AB-12"_s}},
        {u"No code here.\nCode:missing space"_s,
         {u"No code here.\nCode:missing space"_s, QString()}},
        {u"code: lower case\nCode: X"_s, {u"code: lower case"_s, u"X"_s}},
        {QString(), {QString(), QString()}},
    };
    for (const auto &[status, expected] : cases)
        EXPECT_EQ(splitDeviceFlowStatus(status), expected) << status.toStdString();
}

} // namespace
