/*
 * Checks the mapping between icon kinds, their names and their SVG resources. One test runs a
 * table of kinds and expected paths through path lookup, resource loading, SVG parsing and a round
 * trip by name; the other pins down how strictly names are matched. The two spellings must stay
 * apart: resource paths use kebab case, while names use the enumerator's own spelling.
 */
#include "editor/MaterialIcon.h"

#include <QFile>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

// The name of a kind is split at its capitals and lower-cased for the path, so
// ContentSaveEditOutline is expected at content-save-edit-outline.svg. The paths are written out
// in full here instead of being computed, so a mistake in the conversion can't repeat itself in
// the expectation.
TEST(MaterialIcons, EveryKindIsACompiledInSvgNamedInKebabCase) {
    // The loop below visits only the rows of this table, so a kind added to the enumeration is not
    // checked until it gets a row here.
    const std::pair<MaterialIconKind, QString> icons[] = {
        {MaterialIconKind::RecordCircle, u":/icons/mdi/record-circle.svg"_s},
        {MaterialIconKind::Play, u":/icons/mdi/play.svg"_s},
        {MaterialIconKind::AlertCircle, u":/icons/mdi/alert-circle.svg"_s},
        {MaterialIconKind::Label, u":/icons/mdi/label.svg"_s},
        {MaterialIconKind::KeyboardReturn, u":/icons/mdi/keyboard-return.svg"_s},
        {MaterialIconKind::FileDocumentOutline, u":/icons/mdi/file-document-outline.svg"_s},
        {MaterialIconKind::FolderOpenOutline, u":/icons/mdi/folder-open-outline.svg"_s},
        {MaterialIconKind::ContentSaveOutline, u":/icons/mdi/content-save-outline.svg"_s},
        {MaterialIconKind::ContentSaveEditOutline, u":/icons/mdi/content-save-edit-outline.svg"_s},
        {MaterialIconKind::ExitToApp, u":/icons/mdi/exit-to-app.svg"_s},
        {MaterialIconKind::Undo, u":/icons/mdi/undo.svg"_s},
        {MaterialIconKind::ContentCut, u":/icons/mdi/content-cut.svg"_s},
        {MaterialIconKind::ContentPaste, u":/icons/mdi/content-paste.svg"_s},
        {MaterialIconKind::FormatIndentIncrease, u":/icons/mdi/format-indent-increase.svg"_s},
        {MaterialIconKind::CogOutline, u":/icons/mdi/cog-outline.svg"_s},
        {MaterialIconKind::CheckCircleOutline, u":/icons/mdi/check-circle-outline.svg"_s},
        {MaterialIconKind::PlayCircleOutline, u":/icons/mdi/play-circle-outline.svg"_s},
        {MaterialIconKind::BugOutline, u":/icons/mdi/bug-outline.svg"_s},
        {MaterialIconKind::DebugStepInto, u":/icons/mdi/debug-step-into.svg"_s},
        {MaterialIconKind::DebugStepOver, u":/icons/mdi/debug-step-over.svg"_s},
        {MaterialIconKind::DebugStepOut, u":/icons/mdi/debug-step-out.svg"_s},
        {MaterialIconKind::StopCircleOutline, u":/icons/mdi/stop-circle-outline.svg"_s},
        {MaterialIconKind::PaletteOutline, u":/icons/mdi/palette-outline.svg"_s},
        {MaterialIconKind::WeatherSunny, u":/icons/mdi/weather-sunny.svg"_s},
        {MaterialIconKind::CoffeeOutline, u":/icons/mdi/coffee-outline.svg"_s},
        {MaterialIconKind::CupOutline, u":/icons/mdi/cup-outline.svg"_s},
        {MaterialIconKind::WeatherNight, u":/icons/mdi/weather-night.svg"_s},
        {MaterialIconKind::HomeOutline, u":/icons/mdi/home-outline.svg"_s},
        {MaterialIconKind::InformationOutline, u":/icons/mdi/information-outline.svg"_s},
        {MaterialIconKind::HelpCircleOutline, u":/icons/mdi/help-circle-outline.svg"_s},
        {MaterialIconKind::MessageTextOutline, u":/icons/mdi/message-text-outline.svg"_s},
        {MaterialIconKind::FunctionVariant, u":/icons/mdi/function-variant.svg"_s},
        {MaterialIconKind::Variable, u":/icons/mdi/variable.svg"_s},
        {MaterialIconKind::LabelOutline, u":/icons/mdi/label-outline.svg"_s},
        {MaterialIconKind::RobotOutline, u":/icons/mdi/robot-outline.svg"_s},
        {MaterialIconKind::Send, u":/icons/mdi/send.svg"_s},
        {MaterialIconKind::Stop, u":/icons/mdi/stop.svg"_s},
        {MaterialIconKind::TuneVariant, u":/icons/mdi/tune-variant.svg"_s},
        {MaterialIconKind::Logout, u":/icons/mdi/logout.svg"_s},
        {MaterialIconKind::Broom, u":/icons/mdi/broom.svg"_s},
        {MaterialIconKind::Check, u":/icons/mdi/check.svg"_s},
        {MaterialIconKind::ArrowLeft, u":/icons/mdi/arrow-left.svg"_s},
        {MaterialIconKind::Home, u":/icons/mdi/home.svg"_s},
        {MaterialIconKind::ArrowRight, u":/icons/mdi/arrow-right.svg"_s},
        {MaterialIconKind::Tab, u":/icons/mdi/tab.svg"_s},
        {MaterialIconKind::DockLeft, u":/icons/mdi/dock-left.svg"_s},
        {MaterialIconKind::OpenInNew, u":/icons/mdi/open-in-new.svg"_s},
        {MaterialIconKind::ContentCopy, u":/icons/mdi/content-copy.svg"_s},
    };
    for (const auto &[kind, path] : icons) {
        // A wrong path is reported but doesn't end the test, because the checks after it use the
        // expected path and still say something about the resource.
        EXPECT_EQ(materialIconResourcePath(kind), path);
        // The ":/" prefix makes QFile look in the resources built into the program, so nothing has
        // to be installed on disk. A missing one ends the whole test here, as there would be
        // nothing to parse.
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        QSvgRenderer renderer(path);
        // A file can exist and still not be an SVG that Qt can parse, hence the separate check.
        EXPECT_TRUE(renderer.isValid()) << path.toStdString();
        // An icon is scaled from its view box to the size wanted, so an empty box would leave it
        // without usable proportions.
        EXPECT_FALSE(renderer.viewBoxF().isEmpty()) << path.toStdString();
        // Going from kind to name and back must give the same kind, which also shows that no two
        // kinds in the table share a name.
        EXPECT_EQ(materialIconKindFromName(materialIconKindName(kind)), kind);
    }
}

TEST(MaterialIcons, MarkupNamesAreTheKindsSpelling) {
    EXPECT_EQ(materialIconKindName(MaterialIconKind::DebugStepInto), u"DebugStepInto"_s);
    EXPECT_EQ(materialIconKindFromName(u"DebugStepInto"), MaterialIconKind::DebugStepInto);
    // Names match exactly and with case: an empty string, a lower-case first letter, the
    // kebab-case file name and an unknown word all give an empty result instead of some default
    // kind.
    for (const QStringView unknown : {u"", u"debugStepInto", u"debug-step-into", u"Nothing"})
        EXPECT_FALSE(materialIconKindFromName(unknown)) << unknown.toString().toStdString();
}

} // namespace
} // namespace Morvane
