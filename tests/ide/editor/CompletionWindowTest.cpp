/*
 * Drives a completion window with key presses over a small editor and checks the filtered list,
 * the resulting text and the window's end. The fixture opens the window on the prefix "Pl" of
 * "Print Pl" with four names. Closing is observed in two steps: the closed signal is counted
 * first, then the deferred deletion is carried out and a guarded pointer must turn null.
 */
#include "EditorTestSupport.h"

#include "editor/CompletionWindow.h"
#include "editor/TextEditor.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::makeShownEditor;

// Priority is the same for every item, so none is preferred for its rank. Completing replaces the
// whole segment with the name, including what the user has typed of it.
class NameItem : public CompletionItem {
public:
    explicit NameItem(QString text, QString description = {})
        : m_text(std::move(text))
        , m_description(std::move(description)) {}

    QString text() const override { return m_text; }
    QString content() const override { return m_text; }
    QString description() const override { return m_description; }
    double priority() const override { return 0; }
    QIcon image() const override { return {}; }
    void complete(TextEditor &editor, const TextSegment &segment) override {
        QTextCursor cursor(editor.document());
        cursor.setPosition(segment.StartOffset);
        // Keeping the anchor selects the segment, and insertText replaces a selection: with
        // offsets 6 to 9, "Pla" gives way to "PlaySound".
        cursor.setPosition(segment.EndOffset(), QTextCursor::KeepAnchor);
        cursor.insertText(m_text);
    }

private:
    QString m_text;
    QString m_description;
};

class CompletionPopup : public ::testing::Test {
protected:
    void SetUp() override {
        // The text has 8 characters, so the caret stands at its end; the window's start offset 6
        // is the "P" of "Pl", which makes those two letters the prefix.
        m_editor = makeShownEditor(u"Print Pl"_s);
        m_editor->setCaretOffset(8);
        m_window = new CompletionWindow(*m_editor, 6);
        for (const QString &name : {u"PlayMusic"_s, u"PlaySound"_s, u"Print"_s, u"plot"_s})
            m_window->addCompletionItem(std::make_shared<NameItem>(name, u"<b>%1</b>"_s.arg(name)));
        m_closed = std::make_unique<QSignalSpy>(m_window.data(), &CompletionWindow::closed);
        m_window->open();
    }

    // Filtered items stay in the list as hidden rows, so count() alone would not show what the
    // filter did.
    QStringList shownTexts() const {
        QStringList texts;
        for (int i = 0; i < m_window->count(); ++i) {
            if (!m_window->item(i)->isHidden())
                texts.append(m_window->item(i)->text());
        }
        return texts;
    }

    // The window is deleted through a posted event, which is delivered here explicitly because the
    // test does not return to an event loop. Call it after the action that closes the window.
    bool windowGone() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_window.isNull();
    }

    std::unique_ptr<TextEditor> m_editor;
    QPointer<CompletionWindow> m_window;
    std::unique_ptr<QSignalSpy> m_closed;
};

TEST_F(CompletionPopup, FiltersByTheTypedPrefixAndCompletesTheSelectedItem) {
    ASSERT_TRUE(m_window->isVisible());
    // "plot" stays because the match ignores case; "Print" goes because its second letter differs.
    EXPECT_EQ(shownTexts(), (QStringList{u"PlayMusic"_s, u"PlaySound"_s, u"plot"_s}));
    EXPECT_EQ(m_window->selectedItem()->text(), u"PlayMusic"_s);

    // Typing goes on in the editor and narrows the list.
    QTest::keyClick(m_window, Qt::Key_A);
    EXPECT_EQ(m_editor->text(), u"Print Pla"_s);
    // The start stays at 6 while the end follows the caret from 8 to 9, hence length 3.
    EXPECT_EQ(m_window->completionSegment(), (TextSegment{6, 3}));
    EXPECT_EQ(shownTexts(), (QStringList{u"PlayMusic"_s, u"PlaySound"_s}));

    QTest::keyClick(m_window, Qt::Key_Down);
    QTest::keyClick(m_window, Qt::Key_Return);
    EXPECT_EQ(m_editor->text(), u"Print PlaySound"_s);
    EXPECT_EQ(m_closed->count(), 1);
    EXPECT_TRUE(windowGone());
}

TEST_F(CompletionPopup, EscapeClosesWithoutChangingTheText) {
    QTest::keyClick(m_window, Qt::Key_Escape);
    EXPECT_EQ(m_editor->text(), u"Print Pl"_s);
    EXPECT_EQ(m_closed->count(), 1);
    EXPECT_TRUE(windowGone());
}

TEST_F(CompletionPopup, ClosesWhenNothingMatchesOrTheCaretLeavesTheSegment) {
    QTest::keyClick(m_window, Qt::Key_Z);
    EXPECT_EQ(m_closed->count(), 1);
    EXPECT_TRUE(windowGone());

    // The first window is gone and its key may have changed the text, so text and caret are set
    // again for the second case.
    m_editor->setText(u"Print Pl"_s);
    m_editor->setCaretOffset(8);
    auto *window = new CompletionWindow(*m_editor, 6);
    window->addCompletionItem(std::make_shared<NameItem>(u"PlayMusic"_s));
    QPointer<CompletionWindow> guard(window);
    window->open();
    // The caret goes from 8 to 5; the third key takes it before the segment's start at 6.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_editor.get(), Qt::Key_Backspace);
    EXPECT_EQ(m_editor->text(), u"Print"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(CompletionPopup, DescriptionsAreShownAsPlainText) {
    const QString toolTip = m_window->item(0)->toolTip();
    // Qt tool tips render text that looks like markup, so the description must arrive escaped,
    // with its tags as visible characters.
    EXPECT_EQ(toolTip, Qt::convertFromPlainText(u"<b>PlayMusic</b>"_s, Qt::WhiteSpaceNormal));
    EXPECT_FALSE(toolTip.contains(u"<b>"_s));
}

} // namespace
} // namespace Morvane
