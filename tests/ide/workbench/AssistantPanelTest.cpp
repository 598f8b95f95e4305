/*
 * Drives the assistant panel of a real main window against a fake HTTP server and checks what the
 * user would see and what goes over the wire. A test sets environment variables and cached
 * preferences, queues the server's answers in the order they will be asked for, and then calls
 * build(), because the window has to be created after its settings. From there it types prompts or
 * clicks controls, waits for a status or a request count, and reads the result back through
 * transcript(), the menus and the recorded requests. The last test skips the network and feeds the
 * streaming calls directly, partly from a second thread.
 */
#include "MainWindowTestSupport.h"

#include "FakeAgentScenario.h"
#include "FakeHttpServer.h"

#include "assistant/AssistantStreamUpdate.h"
#include "assistant/transcript/CodeBlockEditor.h"
#include "assistant/transcript/TranscriptTextBlock.h"
#include "editor/TextEditor.h"
#include "workbench/DocumentTab.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace Morvane::Testing {
namespace {

using AssistantTests::FakeAgentScenario;
using AssistantTests::FakeHttpResponse;
using AssistantTests::FakeHttpServer;
using namespace Qt::Literals::StringLiterals;

// Names that the fixture's destructor unsets. A variable set by a test but left out of this list
// would leak into later tests in the same process.
const char *const panelVariables[] = {
    "ASSISTANT_API_ENDPOINT", "ASSISTANT_API_KEY",      "ASSISTANT_API_MODEL",
    "MORVANE_GITHUB_WEB_URL", "MORVANE_GITHUB_API_URL", "MORVANE_GITHUB_CLIENT_ID",
    "MORVANE_COPILOT_AGENT",
};

// Builds a chat completion body with the content embedded as a JSON string. It escapes backslash,
// quote and newline, so content with other control characters, such as a tab, would not give valid
// JSON.
QByteArray chatAnswer(const QString &content) {
    // Backslashes are doubled first; done later, that step would also double the ones added for
    // quotes and newlines. A quote becomes backslash-quote and a line break becomes the two
    // characters backslash and n.
    return R"({"id":"c1","choices":[{"index":0,"message":{"role":"assistant","content":")" +
           content.toUtf8().replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n") +
           R"("}}]})";
}

// One transcript entry flattened for comparison: Speaker is the text of its first label, and Text
// joins the text blocks and code blocks found in it.
struct ShownMessage {
    QString Speaker;
    QString Text;
};

// The assistant panel of a window built after the test has set its environment; sign-in
// pages open into a list, and the environment is restored afterwards.
class AssistantPanelTest : public DocumentWindowTest {
protected:
    ~AssistantPanelTest() override {
        for (const char *name : panelVariables)
            qunsetenv(name);
    }

    // Points the chat endpoint at the fake server; call it before build(). Passing false leaves
    // the model unset, so that the window has to work with the list the server offers.
    void useEndpoint(bool withModel = true) {
        qputenv("ASSISTANT_API_ENDPOINT", server.url(u"/v1/chat/completions"_s).toUtf8());
        // The spaces around the key, and around the model below, let tests check that both are
        // trimmed before they are sent.
        qputenv("ASSISTANT_API_KEY", " sk-secret-key ");
        if (withModel)
            qputenv("ASSISTANT_API_MODEL", " gpt-4o ");
    }

    // Stores a GitHub login and token in the preferences, as if a sign-in had been completed
    // earlier. Call it before build() so the new window finds them.
    void cacheGitHubSession() {
        UserPreferences preferences = app().Preferences();
        preferences.AssistantCachedToken = u"gho_cached"_s;
        preferences.AssistantCachedLogin = u"octocat"_s;
        app().UpdatePreferences(preferences);
    }

    void build() {
        MainWindowDialogSources sources;
        // Records the address in opened instead of launching a browser.
        sources.OpenBrowser = [this](const QString &url) { opened.append(url); };
        rebuildWindow(std::move(sources));
        // The assistant's side tab in front, as the user sees it.
        for (QWidget *child = panel(); child->parentWidget(); child = child->parentWidget()) {
            // QTabWidget keeps its pages in an internal QStackedWidget, so this also selects tabs.
            // Walking up to the top-level window handles nested stacks. Without it the panel could
            // sit on a hidden page, and the isVisible() checks, which depend on the ancestors too,
            // would fail.
            if (auto *stack = qobject_cast<QStackedWidget *>(child->parentWidget()))
                stack->setCurrentWidget(child);
        }
    }

    QPlainTextEdit *prompt() { return control<QPlainTextEdit>("AssistantPromptTextBox"); }
    QWidget *panel() { return control<QWidget>("AssistantTranscriptPanel"); }

    // Transcript entries in layout order, which makes items().last() the newest message.
    QList<QWidget *> items() {
        QList<QWidget *> widgets;
        QLayout *layout = panel()->layout();
        for (int i = 0; i < layout->count(); ++i) {
            // A spacer or nested layout has no widget and is skipped.
            if (QWidget *widget = layout->itemAt(i)->widget())
                widgets.append(widget);
        }
        return widgets;
    }

    // Reads the messages back from the widgets themselves, so the tests compare what is rendered
    // and not a stored conversation.
    std::vector<ShownMessage> transcript() {
        std::vector<ShownMessage> messages;
        for (QWidget *item : items()) {
            const QList<QLabel *> labels = item->findChildren<QLabel *>();
            QStringList texts;
            for (const TranscriptTextBlock *block : item->findChildren<TranscriptTextBlock *>())
                texts.append(block->text());
            // Code is appended after the text blocks wherever it stands in the message. Text,
            // code, text therefore reads back as text, text, code, which is the order the expected
            // strings use.
            for (const CodeBlockEditor *editor : item->findChildren<CodeBlockEditor *>())
                texts.append(editor->text());
            messages.push_back(
                {labels.isEmpty() ? QString() : labels[0]->text(), texts.join(u'\n')});
        }
        return messages;
    }

    QStringList transcriptLines() {
        QStringList lines;
        for (const ShownMessage &message : transcript())
            lines.append(message.Speaker + u": "_s + message.Text);
        return lines;
    }

    // Replaces the prompt with the text and presses Return. Plain Return sends; with Shift it adds
    // a line break instead.
    void type(const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Clears the previous status, so that a wait for "Ready." cannot be satisfied by the one
        // left over from an earlier prompt.
        window().SetStatus(QString());
        prompt()->setPlainText(text);
        // setPlainText() leaves the cursor at the start, where Shift+Return would put its line
        // break before the text.
        prompt()->moveCursor(QTextCursor::End);
        QTest::keyClick(prompt(), Qt::Key_Return, modifiers);
    }

    // True when a prompt can be sent: Send and the prompt box are usable and Stop is hidden. It
    // also holds before a request starts, so tests pair it with a request count when they need
    // proof that an exchange took place.
    bool isIdle() {
        return control<QPushButton>("AssistantSendButton")->isVisible() &&
               control<QPushButton>("AssistantSendButton")->isEnabled() && prompt()->isEnabled() &&
               !control<QPushButton>("AssistantStopButton")->isVisible();
    }

    // Several menus can carry this name. The last one with actions wins; if none has actions the
    // first is returned, and null if there is no such menu. For sizes 0, 5, 0 the result is the
    // second.
    QMenu *modelMenu() {
        QMenu *found = nullptr;
        for (QMenu *menu : window().findChildren<QMenu *>(u"AssistantModelContextMenu"_s)) {
            if (!found || menu->actions().size() > 0)
                found = menu;
        }
        return found;
    }

    // Describes a menu as strings: a separator becomes "---" and a checked entry gets " *"
    // appended, so a ticked Agent reads "Agent *".
    static QStringList headers(const QMenu &menu) {
        QStringList texts;
        for (const QAction *item : menu.actions())
            texts.append(item->isSeparator()
                             ? u"---"_s
                             : item->text() + (item->isChecked() ? u" *"_s : u""_s));
        return texts;
    }

    // Finds an entry by its exact text. A miss records a test failure and returns null, so callers
    // that use the result directly rely on the entry being there.
    static QAction *item(const QMenu &menu, const QString &header) {
        for (QAction *action : menu.actions()) {
            if (action->text() == header)
                return action;
        }
        ADD_FAILURE() << "no item " << header.toStdString();
        return nullptr;
    }

    // Returns an empty string when the file cannot be opened, so a check that something is absent
    // also passes for a missing file.
    QString preferencesFileText() {
        QFile file(dataHome.preferencesFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    FakeHttpServer server;
    QStringList opened;
};

TEST_F(AssistantPanelTest, EnterSendsThroughTheEndpointAndTheAnswerIsRendered) {
    useEndpoint();
    build();
    EXPECT_TRUE(control<QWidget>("AssistantAuthorizedPanel")->isVisible());
    EXPECT_FALSE(control<QWidget>("AssistantUnauthorizedPanel")->isVisible());
    // The key from the environment authorizes the panel without a sign-in, which leaves nothing to
    // sign out of.
    EXPECT_FALSE(control<QPushButton>("AssistantSignOutButton")->isEnabled());

    // A prompt of nothing but white space must not be sent, and neither must Shift+Return. The
    // second call replaces the text of the first.
    type(u"   \n  "_s);
    type(u"  What is Dim?"_s, Qt::ShiftModifier);
    // Gives a wrongly queued send the chance to run before the checks that nothing happened.
    QCoreApplication::processEvents();
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(prompt()->toPlainText(), u"  What is Dim?\n"_s);
    EXPECT_TRUE(server.requests().isEmpty());

    server.enqueue(FakeHttpResponse::json(
        200, chatAnswer(u"It declares:\n```morvane\nDim x As Integer\n```\nSee **help**."_s)));
    type(u"  What is Dim?  "_s);
    ASSERT_TRUE(waitForStatus(u"Ready."_s));

    // The fenced block splits the answer into two text blocks and an editor, and the asterisks
    // around "help" are consumed as formatting. The code comes last because transcript() collects
    // editors after text.
    const QStringList expected{u"You: What is Dim?"_s, u"Assistant: Model: gpt-4o"_s,
                               u"Assistant: It declares:\nSee help.\nDim x As Integer"_s};
    EXPECT_EQ(transcriptLines(), expected);
    const QList<CodeBlockEditor *> editors = items().last()->findChildren<CodeBlockEditor *>();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_TRUE(editors[0]->isReadOnly());
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray body = server.requests()[0].body;
    EXPECT_TRUE(body.contains(R"("model":"gpt-4o")")) << body.toStdString();
    EXPECT_TRUE(body.contains(R"("role":"user","content":"What is Dim?")")) << body.toStdString();
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer sk-secret-key");
    EXPECT_TRUE(isIdle());
    EXPECT_TRUE(prompt()->toPlainText().isEmpty());
    EXPECT_TRUE(control<QPushButton>("AssistantClearButton")->isEnabled());

    control<QPushButton>("AssistantClearButton")->click();
    EXPECT_TRUE(items().isEmpty());
    EXPECT_FALSE(control<QPushButton>("AssistantClearButton")->isEnabled());
    EXPECT_EQ(status(), u"Assistant conversation cleared."_s);
    for (const QString &shown : {transcriptLines().join(u'\n'), status(), output()})
        EXPECT_FALSE(shown.contains(u"sk-secret"_s));
}

// The /read command is answered from the workspace: the file's text appears as an assistant
// message and the server receives no request.
TEST_F(AssistantPanelTest, ReadShowsTheFileOfTheWorkspace) {
    useEndpoint();
    const QString main = writeFile(u"main.mv"_s, "Dim count As Integer\ncount = 3\n");
    build();
    openFiles({main});

    type(u"/read main.mv"_s);
    ASSERT_TRUE(waitForStatus(u"Ready."_s));
    const std::vector<ShownMessage> shown = transcript();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].Text, u"Model: gpt-4o"_s);
    EXPECT_EQ(shown[2].Speaker, u"Assistant"_s);
    EXPECT_TRUE(shown[2].Text.contains(u"Dim count As Integer"_s)) << shown[2].Text.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AssistantPanelTest, ARefusedKeyExpiresTheSessionButKeepsTheGitHubSignIn) {
    useEndpoint();
    cacheGitHubSession();
    // The cached sign-in fetches the model list first, from the endpoint.
    server.enqueue(FakeHttpResponse::json(200, R"({"data":[{"id":"gpt-4o"}]})"));
    server.enqueue(FakeHttpResponse::json(401, R"({"error":"bad key"})"));
    build();
    // Waiting for the model list request makes sure it takes the first queued answer, leaving the
    // 401 for the chat request.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }));

    type(u"Hello"_s);
    ASSERT_TRUE(waitFor([&] { return isIdle() && server.requests().size() == 2; }));
    EXPECT_EQ(status(), u"Assistant session expired. Please sign in again."_s);
    // The refused key belongs to the endpoint, so the cached GitHub login and token must survive
    // and Sign out must stay enabled.
    EXPECT_EQ(app().Preferences().AssistantCachedLogin, u"octocat"_s);
    EXPECT_EQ(app().Preferences().AssistantCachedToken, u"gho_cached"_s);
    EXPECT_TRUE(control<QPushButton>("AssistantSignOutButton")->isEnabled());
    EXPECT_EQ(transcriptLines(), (QStringList{u"You: Hello"_s, u"Assistant: Model: gpt-4o"_s}));
}

TEST_F(AssistantPanelTest, StopEndsTheRequestAsTimedOutAndTheMenuReturnsToIdle) {
    useEndpoint();
    FakeHttpResponse silent;
    // The server takes the request but sends no answer, which keeps the panel busy until Stop is
    // clicked.
    silent.silent = true;
    server.enqueue(silent);
    build();

    type(u"Take your time"_s);
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }));
    EXPECT_FALSE(isIdle());
    EXPECT_TRUE(control<QPushButton>("AssistantStopButton")->isVisible());
    // The placeholder is the last entry while the request is pending; after Stop that place holds
    // "Request timed out."
    EXPECT_EQ(transcript().back().Text, u"Thinking…"_s);

    control<QPushButton>("AssistantStopButton")->click();
    ASSERT_TRUE(waitFor([&] { return isIdle(); }));
    EXPECT_EQ(status(), u"Ready."_s);
    EXPECT_EQ(transcriptLines(),
              (QStringList{u"You: Take your time"_s, u"Assistant: Model: gpt-4o"_s,
                           u"Assistant: Request timed out."_s}));
}

TEST_F(AssistantPanelTest, AnAgentsNewFileWaitsForAcceptOrUndoAndOutlivesClear) {
    useEndpoint();
    UserPreferences preferences = app().Preferences();
    // Both modes start switched off, so triggering the menu entries below has to turn them on.
    preferences.AssistantAgentMode = false;
    preferences.AssistantAllowEdits = false;
    app().UpdatePreferences(preferences);
    const QString main = writeFile(u"main.mv"_s, "DebugPrint(\"a\")\n");
    const QString created = filePath(u"enemy.mv"_s);
    // The first answer asks for a tool call, the second closes the turn after the tool's result
    // has been sent back. The arguments are JSON inside a JSON string, hence the double escaping:
    // the content decodes to "Dim hp As Integer" plus a line break.
    server.enqueue(FakeHttpResponse::json(
        200,
        R"({"id":"c1","choices":[{"index":0,"message":{"role":"assistant","content":null,)"
        R"("tool_calls":[{"id":"call-1","type":"function","function":{"name":"create_file",)"
        R"("arguments":"{\"path\":\"enemy.mv\",\"content\":\"Dim hp As Integer\\n\"}"}}]}}]})"));
    server.enqueue(FakeHttpResponse::json(200, chatAnswer(u"Created enemy.mv."_s)));
    build();
    openFiles({main});

    QMenu *menu = modelMenu();
    ASSERT_NE(menu, nullptr);
    // Emits the signal a menu sends before it pops up, so the window's handling of it runs without
    // a popup on screen.
    emit menu->aboutToShow();
    item(*menu, u"Agent"_s)->trigger();
    item(*menu, u"Edits"_s)->trigger();
    EXPECT_TRUE(app().Preferences().AssistantAgentMode);
    EXPECT_TRUE(app().Preferences().AssistantAllowEdits);

    auto *undo = control<QPushButton>("AssistantUndoButton");
    auto *accept = control<QPushButton>("AssistantAcceptButton");
    const auto changeButtonsShown = [&] {
        return undo->isVisible() && undo->isEnabled() && accept->isVisible() && accept->isEnabled();
    };
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(accept->isEnabled());

    type(u"Add an enemy file"_s);
    ASSERT_TRUE(waitFor([&] { return isIdle() && server.requests().size() == 2; }));
    EXPECT_EQ(status(), u"Assistant changes pending. Accept or undo them."_s);
    EXPECT_EQ(transcriptLines(),
              (QStringList{u"You: Add an enemy file"_s, u"Assistant: Model: gpt-4o"_s,
                           u"Assistant: Created enemy.mv."_s}));
    EXPECT_TRUE(server.requests()[0].body.contains(R"("name":"create_file")"));
    // The second request carries the tool's result back to the model.
    const QByteArray answered = server.requests()[1].body;
    EXPECT_TRUE(answered.contains(R"("role":"tool")")) << answered.toStdString();
    EXPECT_TRUE(answered.contains("Created and opened enemy.mv in the editor."))
        << answered.toStdString();

    MainWindow::DocumentTab &document = currentDocument();
    // The created file must be the very document now in front, holding the agent's text and marked
    // as changed both in its flag and by the asterisk on its tab.
    EXPECT_EQ(window().FindDocumentByPath(created), &document);
    EXPECT_EQ(document.Editor->text(), u"Dim hp As Integer\n"_s);
    EXPECT_TRUE(document.IsDirty);
    auto *tabs = control<QTabWidget>("EditorTabControl");
    EXPECT_EQ(tabs->tabText(tabs->indexOf(document.Tab)), u"enemy.mv*"_s);
    EXPECT_EQ(tabs->currentWidget(), document.Tab);
    EXPECT_TRUE(changeButtonsShown());

    control<QPushButton>("AssistantClearButton")->click();
    EXPECT_TRUE(items().isEmpty());
    EXPECT_FALSE(control<QPushButton>("AssistantClearButton")->isEnabled());
    EXPECT_EQ(status(), u"Assistant conversation cleared; file changes are still pending."_s);
    // Clearing drops the messages but not the pending change, so Accept and Undo must stay usable.
    EXPECT_TRUE(changeButtonsShown());

    // The next prompt starts a conversation of its own; the change is still waiting after it.
    server.enqueue(FakeHttpResponse::json(200, chatAnswer(u"Nothing more to do."_s)));
    type(u"Anything else?"_s);
    ASSERT_TRUE(waitFor([&] { return isIdle() && server.requests().size() == 3; }));
    // The first prompt must be gone from the request, which shows that Clear also emptied the
    // history sent to the model.
    EXPECT_FALSE(server.requests()[2].body.contains("Add an enemy file"));
    EXPECT_EQ(status(), u"Assistant changes pending. Accept or undo them."_s);
    EXPECT_TRUE(changeButtonsShown());

    undo->click();
    ASSERT_TRUE(waitForStatus(u"Undid 1 agent change(s)."_s));
    EXPECT_FALSE(QFileInfo::exists(created));
    // Undo removes both the file and its document, so the reference taken above is not used past
    // this point.
    EXPECT_EQ(window().FindDocumentByPath(created), nullptr);
    EXPECT_FALSE(undo->isVisible());
    EXPECT_FALSE(accept->isVisible());
}

TEST_F(AssistantPanelTest, TheEndpointsModelsFillTheMenuWithoutASignIn) {
    useEndpoint(false);
    // Five ids become three entries: "GPT-4o" repeats "gpt-4o" in another case, and "auto" gives
    // way to the menu's own Auto. The rest are grouped by vendor, claude-sonnet-4 under Anthropic
    // and gpt-4o and o3-mini under OpenAI.
    server.enqueue(FakeHttpResponse::json(
        200, R"({"data":[{"id":"gpt-4o"},{"id":"GPT-4o"},{"id":"auto"},{"id":"claude-sonnet-4"},)"
             R"({"id":"o3-mini"}]})"));
    build();
    EXPECT_TRUE(control<QWidget>("AssistantAuthorizedPanel")->isVisible());
    ASSERT_TRUE(waitFor([&] {
        // The five actions are Agent, Edits, Cmd, a separator and Model. The size is checked
        // before item() is called, since a miss there would fail the test even if a later poll
        // succeeded.
        return modelMenu() && modelMenu()->actions().size() == 5 &&
               item(*modelMenu(), u"Model"_s)->menu()->actions().size() > 1;
    }));

    QMenu *menu = modelMenu();
    emit menu->aboutToShow();
    EXPECT_EQ(headers(*menu),
              (QStringList{u"Agent *"_s, u"Edits *"_s, u"Cmd *"_s, u"---"_s, u"Model"_s}));
    QMenu *models = item(*menu, u"Model"_s)->menu();
    EXPECT_EQ(headers(*models), (QStringList{u"Auto *"_s, u"---"_s, u"Anthropic"_s, u"OpenAI"_s}));
    EXPECT_EQ(headers(*item(*models, u"Anthropic"_s)->menu()), QStringList{u"claude-sonnet-4"_s});
    QMenu *openAi = item(*models, u"OpenAI"_s)->menu();
    EXPECT_EQ(headers(*openAi), (QStringList{u"gpt-4o"_s, u"o3-mini"_s}));

    item(*openAi, u"gpt-4o"_s)->trigger();
    EXPECT_EQ(status(), u"Assistant model set to gpt-4o."_s);
    item(*menu, u"Agent"_s)->trigger();
    EXPECT_FALSE(app().Preferences().AssistantAgentMode);
    // The check marks are compared after another opening. The submenu pointers from before are
    // reused, so the test relies on those menus outliving the refresh.
    emit menu->aboutToShow();
    EXPECT_EQ(headers(*menu),
              (QStringList{u"Agent"_s, u"Edits *"_s, u"Cmd *"_s, u"---"_s, u"Model"_s}));
    EXPECT_EQ(headers(*models), (QStringList{u"Auto"_s, u"---"_s, u"Anthropic"_s, u"OpenAI"_s}));
    EXPECT_EQ(headers(*openAi), (QStringList{u"gpt-4o *"_s, u"o3-mini"_s}));

    server.enqueue(FakeHttpResponse::json(200, chatAnswer(u"Hi."_s)));
    type(u"Hello"_s);
    ASSERT_TRUE(waitForStatus(u"Ready."_s));
    EXPECT_EQ(transcript()[1].Text, u"Model: gpt-4o"_s);
    // One request fetched the model list and the other is the chat, which must name the model
    // picked in the menu.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests()[1].body.contains(R"("model":"gpt-4o")"));
}

TEST_F(AssistantPanelTest, SignInShowsTheCodeAndKeepsTheLoginUntilSignOut) {
    qputenv("MORVANE_GITHUB_WEB_URL", server.url().toUtf8());
    qputenv("MORVANE_GITHUB_API_URL", server.url(u"/api"_s).toUtf8());
    qputenv("MORVANE_GITHUB_CLIENT_ID", "Iv1.testclient");
    qputenv("MORVANE_COPILOT_AGENT", FakeAgentScenario::program().toUtf8());
    // A named local keeps the scenario alive until the test ends.
    const FakeAgentScenario agent(nlohmann::json{{"models", {"gpt-4o"}}});
    // The three answers follow the GitHub device flow: the code to show the user, then the access
    // token, then the account's login name.
    server.enqueue(FakeHttpResponse::json(
        200,
        R"({"device_code":"dev-1","user_code":"WDJB-MJHT",)"
        R"("verification_uri":"https://github.com/login/device","interval":1,"expires_in":900})"));
    server.enqueue(FakeHttpResponse::json(200, R"({"access_token":"gho_fresh"})"));
    server.enqueue(FakeHttpResponse::json(200, R"({"login":"monalisa"})"));
    build();
    EXPECT_TRUE(control<QWidget>("AssistantUnauthorizedPanel")->isVisible());

    control<QPushButton>("AssistantSignInButton")->click();
    ASSERT_TRUE(waitFor(
        [&] { return control<QLabel>("AssistantAuthCodeLabel")->text() == u"WDJB-MJHT"_s; }));
    const QString info = control<QLabel>("AssistantAuthorizationInfoLabel")->text();
    EXPECT_TRUE(info.contains(u"Open: https://github.com/login/device"_s)) << info.toStdString();
    // The code has its own label, so the information text must not repeat it.
    EXPECT_FALSE(info.contains(u"Code:"_s));
    EXPECT_FALSE(control<QPushButton>("AssistantSignInButton")->isEnabled());
    EXPECT_EQ(status(), u"Waiting for GitHub device authorization..."_s);
    EXPECT_EQ(opened, QStringList{u"https://github.com/login/device"_s});

    ASSERT_TRUE(waitForStatus(u"Assistant signed in."_s));
    EXPECT_TRUE(control<QWidget>("AssistantAuthorizedPanel")->isVisible());
    EXPECT_TRUE(control<QPushButton>("AssistantSignOutButton")->isEnabled());
    EXPECT_TRUE(control<QLabel>("AssistantAuthCodeLabel")->text().isEmpty());
    EXPECT_EQ(app().Preferences().AssistantCachedLogin, u"monalisa"_s);
    EXPECT_EQ(app().Preferences().AssistantCachedToken, u"gho_fresh"_s);
    // The token is available through the preferences but must not appear in the file as plain
    // text. Finding the login there also proves that the file could be read.
    EXPECT_FALSE(preferencesFileText().contains(u"gho_fresh"_s));
    EXPECT_TRUE(preferencesFileText().contains(u"monalisa"_s));

    control<QPushButton>("AssistantSignOutButton")->click();
    EXPECT_EQ(status(), u"Signed out of assistant."_s);
    EXPECT_EQ(app().Preferences().AssistantCachedLogin, std::nullopt);
    EXPECT_EQ(app().Preferences().AssistantCachedToken, std::nullopt);
    EXPECT_FALSE(preferencesFileText().contains(u"monalisa"_s));
    EXPECT_TRUE(control<QWidget>("AssistantUnauthorizedPanel")->isVisible());
    EXPECT_TRUE(control<QPushButton>("AssistantSignInButton")->isEnabled());
    // Looks for the token's prefix, so a shortened token would be caught as well.
    for (const QString &shown : {transcriptLines().join(u'\n'), status(), output()})
        EXPECT_FALSE(shown.contains(u"gho_"_s));
}

TEST_F(AssistantPanelTest, SignInWithoutAClientIdFailsWithTheAdvice) {
    qputenv("MORVANE_GITHUB_WEB_URL", server.url().toUtf8());
    // A blank client id counts as none: sign-in fails before a request reaches the server, and
    // Sign in stays available for another try.
    qputenv("MORVANE_GITHUB_CLIENT_ID", " ");
    build();
    control<QPushButton>("AssistantSignInButton")->click();
    ASSERT_TRUE(waitForStatus(u"Assistant sign-in failed."_s));
    EXPECT_TRUE(transcript().back().Text.startsWith(u"GitHub sign-in failed: "_s));
    EXPECT_TRUE(transcript().back().Text.endsWith(
        u"\nVerify this is an OAuth App client ID and that Device Flow is enabled in the "
        u"OAuth App settings."_s))
        << transcript().back().Text.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(control<QPushButton>("AssistantSignInButton")->isEnabled());
}

TEST_F(AssistantPanelTest, DeltasFromAnotherThreadEndAsTheWholeTextAfterTheStatus) {
    build();
    window().BeginAssistantStreamingMessage();
    TranscriptTextBlock *block = items().last()->findChild<TranscriptTextBlock *>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->text(), u"Thinking…"_s);

    // Until content arrives, a status replaces the placeholder in the same block.
    window().QueueAssistantStreamUpdate(
        {AssistantStreamUpdateKind::Status, u"Connecting to Copilot…"_s, {}, {}});
    ASSERT_TRUE(waitFor([&] { return block->text() == u"Connecting to Copilot…"_s; }));

    // The pieces "d0 ", "d1 " up to "d999 " are numbered, so a lost, repeated or reordered delta
    // makes the final text differ.
    QString expected;
    for (int i = 0; i < 1000; ++i)
        expected += u"d"_s + QString::number(i) + u' ';
    MainWindow &streamingWindow = window();
    std::thread producer([&streamingWindow] {
        for (int i = 0; i < 1000; ++i)
            streamingWindow.QueueAssistantStreamUpdate({AssistantStreamUpdateKind::ContentDelta,
                                                        u"d"_s + QString::number(i) + u' ',
                                                        {},
                                                        {}});
    });
    // The result is kept and the thread joined before the assertion. A failing ASSERT returns from
    // the test, and destroying a std::thread that is still joinable terminates the program.
    const bool arrived = waitFor([&] { return block->text() == expected; });
    producer.join();
    ASSERT_TRUE(arrived) << block->text().size();

    window().QueueAssistantStreamUpdate(
        {AssistantStreamUpdateKind::Status, u"Working: read_file"_s, {}, {}});
    // The text is expected to stay as it is, so there is no change to wait for; a short run of the
    // event loop gives the late status time to be handled.
    QTest::qWait(20);
    EXPECT_EQ(block->text(), expected);

    // Ending the stream takes the temporary message out of the transcript, so block is not used
    // after this.
    window().EndAssistantStreamingMessage();
    EXPECT_TRUE(items().isEmpty());
}

} // namespace
} // namespace Morvane::Testing
