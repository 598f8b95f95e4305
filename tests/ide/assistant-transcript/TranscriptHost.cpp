/*
 * Builds and shows a small window around an AssistantTranscript, so tests work on widgets that
 * have been laid out. It also refreshes the syntax colours when a restorer goes out of scope.
 */
#include "TranscriptHost.h"

#include "../editor/EditorTestSupport.h"

#include "editor/MorvaneSyntaxColorizer.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace Morvane::Testing {

TranscriptHost::TranscriptHost(QSize size)
    : m_scrollArea(new QScrollArea())
    , m_panel(new QWidget())
    , m_clearButton(new QPushButton(QStringLiteral("Clear"))) {
    m_window.setFont(pinnedEditorFont(13));
    auto *layout = new QVBoxLayout(&m_window);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidget(m_panel);
    layout->addWidget(m_scrollArea, 1);
    m_clearButton->setEnabled(false);
    layout->addWidget(m_clearButton);
    // The window owns the widgets through its layout and the scroll area. The transcript is the
    // last member declared, so it is destroyed before the window and its widgets.
    m_transcript = std::make_unique<AssistantTranscript>(m_scrollArea, m_panel, m_clearButton);
    m_window.resize(size);
    m_window.show();
    if (!QTest::qWaitForWindowExposed(&m_window))
        ADD_FAILURE() << "the transcript window was not shown";
    QApplication::processEvents();
}

SyntaxBrushesRestorer::~SyntaxBrushesRestorer() {
    MorvaneSyntaxColorizer::RefreshThemeResources();
}

} // namespace Morvane::Testing
