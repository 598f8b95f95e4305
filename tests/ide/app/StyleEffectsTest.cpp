/*
 * Checks which graphics effect a widget gets from its style classes, its enabled state and the
 * light state of its window. The tests change one of these and read graphicsEffect() at once,
 * without running the event loop, so the effect has to be in place when the call returns.
 */
#include "ThemeTestSupport.h"

#include "app/MaterialIconWidget.h"
#include "app/StyleClasses.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

using StyleEffectRules = Testing::ThemeTest;

// The failed ASSERT leaves only this helper, not the calling test, but it keeps the null pointer
// from being used below.
void expectBarShadow(QWidget &widget) {
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(widget.graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    // Black at alpha 0x70, which is 112 of 255 or about 44 percent.
    EXPECT_EQ(shadow->color(), QColor(0, 0, 0, 0x70));
    EXPECT_EQ(shadow->blurRadius(), 1);
    EXPECT_EQ(shadow->offset(), QPointF(0, 1));
}

TEST_F(StyleEffectRules, ToolbarCaptionsAndIconsCastAShadowWhileTheyHaveTheClass) {
    QLabel caption(u"Run"_s);
    MaterialIconWidget icon(MaterialIconKind::Play);
    setStyleClasses(&caption, {u"bar-button-label"_s});
    setStyleClasses(&icon, {u"toolbar-icon"_s, u"bar-button-icon"_s});
    expectBarShadow(caption);
    expectBarShadow(icon);
    // A Qt effect serves one widget at a time, and installing it on a second takes it from the
    // first, so each widget needs its own.
    EXPECT_NE(caption.graphicsEffect(), icon.graphicsEffect());

    setStyleClasses(&caption, {});
    EXPECT_EQ(caption.graphicsEffect(), nullptr);
    // The class belongs to captions and icons only.
    QPushButton button;
    setStyleClasses(&button, {u"bar-button-label"_s});
    EXPECT_EQ(button.graphicsEffect(), nullptr);
}

TEST_F(StyleEffectRules, AWindowInTheLightStateDropsTheShadows) {
    QWidget window;
    // The property sits on the window and not on the caption, so the rule has to look beyond the
    // widget that has the class.
    window.setProperty("light", true);
    auto *caption = new QLabel(u"Run"_s, &window);
    setStyleClasses(caption, {u"bar-button-label"_s});
    EXPECT_EQ(caption->graphicsEffect(), nullptr);
}

TEST_F(StyleEffectRules, ADisabledSegmentIsDimmedUntilItIsEnabledAgain) {
    QWidget toolbar;
    auto *segment = new QPushButton(u"Run"_s, &toolbar);
    auto *plain = new QPushButton(u"Open"_s, &toolbar);
    setStyleClasses(segment, {u"toolbar-button"_s, u"bar-segment"_s});
    setStyleClasses(plain, {u"toolbar-button"_s});
    EXPECT_EQ(segment->graphicsEffect(), nullptr);

    // Disabling the parent disables both buttons, but only the one with bar-segment is dimmed.
    toolbar.setEnabled(false);
    auto *dimming = qobject_cast<QGraphicsOpacityEffect *>(segment->graphicsEffect());
    ASSERT_NE(dimming, nullptr);
    EXPECT_DOUBLE_EQ(dimming->opacity(), 0.45);
    EXPECT_EQ(plain->graphicsEffect(), nullptr);

    toolbar.setEnabled(true);
    EXPECT_EQ(segment->graphicsEffect(), nullptr);
}

TEST_F(StyleEffectRules, AnEffectSetByOtherCodeIsLeftAlone) {
    QLabel caption(u"Run"_s);
    auto *own = new QGraphicsOpacityEffect;
    // The widget has room for a single effect, so adding the shadow would delete this one.
    caption.setGraphicsEffect(own);
    setStyleClasses(&caption, {u"bar-button-label"_s});
    EXPECT_EQ(caption.graphicsEffect(), own);
}

} // namespace
} // namespace Morvane
