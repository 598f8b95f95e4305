#include "MainWindowTestSupport.h"

#include "workbench/SaveChangesPrompt.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::MainWindowTest;

using SaveChangesDialogWindow = MainWindowTest;

TEST_F(SaveChangesDialogWindow, AsksAboutTheDocumentByName) {
    const struct {
        const char *button;
        SaveChangesDialogResult answer;
    } choices[] = {
        {"Save", SaveChangesDialogResult::Save},
        {"Don't Save", SaveChangesDialogResult::Discard},
        {"Cancel", SaveChangesDialogResult::Cancel},
        {nullptr, SaveChangesDialogResult::Cancel},
    };
    for (const auto &choice : choices) {
        SCOPED_TRACE(choice.button ? choice.button : "closed");
        SaveChangesDialogPrompt prompt;
        QCoro::Task<SaveChangesDialogResult> asking = prompt.AskAsync(&window(), u"a<b>.mv"_s);
        auto *dialog = openedDialog<SaveChangesDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), u"Save Changes"_s);
        EXPECT_EQ(dialog->size(), QSize(380, 150));
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->findChild<QLabel *>()->text(), u"Save changes to a<b>.mv?"_s);
        EXPECT_EQ(dialog->findChild<QLabel *>()->textFormat(), Qt::PlainText);
        QStringList texts;
        QPushButton *clicked = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            texts.append(button->text());
            EXPECT_GE(button->width(), 90);
            if (choice.button && button->text() == QLatin1String(choice.button))
                clicked = button;
        }
        EXPECT_EQ(texts, (QStringList{u"Save"_s, u"Don't Save"_s, u"Cancel"_s}));
        if (clicked)
            QTest::mouseClick(clicked, Qt::LeftButton);
        else
            dialog->close();
        EXPECT_EQ(QCoro::waitFor(asking), choice.answer);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
} // namespace Morvane
