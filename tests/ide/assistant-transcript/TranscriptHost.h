#pragma once

#include "assistant/transcript/AssistantTranscript.h"

#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include <memory>

namespace Morvane::Testing {

// The controls the assistant panel hands to its transcript, laid out as the window does:
// the scroll area over the item panel, and the Clear button below it. Shown at the size
// given, in the pinned DejaVu font.
class TranscriptHost {
public:
    explicit TranscriptHost(QSize size = QSize(420, 320));

    QWidget &window() { return m_window; }
    QScrollArea &scrollArea() { return *m_scrollArea; }
    QWidget &panel() { return *m_panel; }
    QPushButton &clearButton() { return *m_clearButton; }
    AssistantTranscript &transcript() { return *m_transcript; }

private:
    QWidget m_window;
    QScrollArea *m_scrollArea;
    QWidget *m_panel;
    QPushButton *m_clearButton;
    std::unique_ptr<AssistantTranscript> m_transcript;
};

// Declared before a test theme, puts the colourisers' shared brushes back to what the theme
// leaves behind once that is gone.
struct SyntaxBrushesRestorer {
    ~SyntaxBrushesRestorer();
};

} // namespace Morvane::Testing
