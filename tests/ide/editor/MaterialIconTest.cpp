#include "editor/MaterialIcon.h"

#include <QFile>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

TEST(MaterialIcons, EveryKindIsACompiledInSvgNamedInKebabCase) {
    const std::pair<MaterialIconKind, QString> icons[] = {
        {MaterialIconKind::RecordCircle, u":/icons/mdi/record-circle.svg"_s},
        {MaterialIconKind::Play, u":/icons/mdi/play.svg"_s},
        {MaterialIconKind::AlertCircle, u":/icons/mdi/alert-circle.svg"_s},
        {MaterialIconKind::Label, u":/icons/mdi/label.svg"_s},
        {MaterialIconKind::KeyboardReturn, u":/icons/mdi/keyboard-return.svg"_s},
        {MaterialIconKind::ArrowLeft, u":/icons/mdi/arrow-left.svg"_s},
        {MaterialIconKind::Home, u":/icons/mdi/home.svg"_s},
        {MaterialIconKind::ArrowRight, u":/icons/mdi/arrow-right.svg"_s},
        {MaterialIconKind::Tab, u":/icons/mdi/tab.svg"_s},
        {MaterialIconKind::DockLeft, u":/icons/mdi/dock-left.svg"_s},
        {MaterialIconKind::OpenInNew, u":/icons/mdi/open-in-new.svg"_s},
        {MaterialIconKind::ContentCopy, u":/icons/mdi/content-copy.svg"_s},
    };
    for (const auto &[kind, path] : icons) {
        EXPECT_EQ(materialIconResourcePath(kind), path);
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        QSvgRenderer renderer(path);
        EXPECT_TRUE(renderer.isValid()) << path.toStdString();
        EXPECT_FALSE(renderer.viewBoxF().isEmpty()) << path.toStdString();
    }
}

} // namespace
} // namespace Morvane
