/*
 * Colours the document from per-line states that are built on demand and in line order, because a
 * line's colouring depends on whether the line above ends inside a block comment. An edit cuts the
 * cache from the changed line on, while an analysis with different names empties it and posts one
 * deferred redraw. The brushes and the formats made from them are static, so all instances share
 * them and a theme refresh through one instance changes what the others draw at their next
 * highlighting.
 */
#include "MorvaneSyntaxColorizer.h"

#include "EditorArgument.h"
#include "TextEditor.h"
#include "TextView.h"
#include "ThemeBrushProvider.h"

#include "editor/EditorAnalysis.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <array>

namespace Morvane {

namespace {

// UserRoutine is the last kind with a brush. LocalVariable comes after it, so there are 8 brushes
// but 9 formats.
constexpr std::size_t BrushCount = std::size_t(SyntaxKind::UserRoutine) + 1;

std::array<QBrush, BrushCount> &sharedBrushes() {
    // The entries follow the numeric order of SyntaxKind because GetBrush indexes by it: Comment
    // is 0, UserRoutine is 7.
    static std::array<QBrush, BrushCount> brushes{
        QBrush(QColor(0x00, 0x80, 0x00)), QBrush(QColor(0x00, 0x33, 0xB3)),
        QBrush(QColor(0xA3, 0x15, 0x15)), QBrush(QColor(0x80, 0x00, 0x00)),
        QBrush(QColor(0x7F, 0x00, 0x55)), QBrush(QColor(0x00, 0x66, 0x99)),
        QBrush(QColor(0xAF, 0x5F, 0x00)), QBrush(QColor(0x7A, 0x1F, 0xA2)),
    };
    return brushes;
}

constexpr std::size_t KindCount = std::size_t(SyntaxKind::LocalVariable) + 1;

// The formats of the current brushes, made once per theme since every span needs one.
struct StyleFormats {
    std::array<QTextCharFormat, KindCount> formats;
    bool valid = false;
};

StyleFormats &styleFormats() {
    static StyleFormats formats;
    return formats;
}

const QEvent::Type RedrawEvent = QEvent::Type(QEvent::registerEventType());

// With equal sizes, finding each name of one set in the other is enough to prove them equal.
bool sameNames(const NameSet &a, const NameSet &b) {
    if (a.size() != b.size())
        return false;
    bool same = true;
    a.forEach([&](const QString &name) { same = same && b.contains(name); });
    return same;
}

bool RoutineKindsEqual(const RoutineKindMap &a, const RoutineKindMap &b) {
    if (a.size() != b.size())
        return false;
    return std::all_of(a.begin(), a.end(), [&](const RoutineKindMap::Entry &entry) {
        const eRoutineKind *kind = b.find(entry.name);
        return kind && *kind == entry.value;
    });
}

} // namespace

MorvaneSyntaxColorizer::MorvaneSyntaxColorizer(TextEditor *editor)
    : LineTransformer(editor)
    , m_editor(requireEditor(editor)) {
    RefreshThemeResources();
    // Connected before the text view attaches this transformer, so the stale states are gone
    // before the changed lines are coloured.
    connect(m_editor.document(), &QTextDocument::contentsChange, this,
            &MorvaneSyntaxColorizer::Document_Changed);
}

void MorvaneSyntaxColorizer::UpdateAnalysis(const EditorAnalysis &analysis) {
    RoutineKindMap kinds;
    NameSet locals;
    for (const RoutineSymbol &routine : *analysis.Routines()) {
        kinds.insert(routine.Name, routine.Kind);
        // Parameters and locals of all routines go into one set, so the colouring does not tell
        // which routine a local name belongs to.
        for (const DeclaredSymbolList &symbols : {routine.Parameters, routine.Locals}) {
            if (!symbols)
                continue;
            for (const DeclaredSymbol &symbol : *symbols)
                locals.insert(symbol.Name);
        }
    }
    // An analysis that yields the same names leaves the cached lines and the screen alone.
    if (RoutineKindsEqual(m_routineKinds, kinds) && sameNames(m_localNames, locals))
        return;
    m_routineKinds = std::move(kinds);
    m_localNames = std::move(locals);
    m_lineStates.clear();
    QueueRedraw();
}

void MorvaneSyntaxColorizer::RefreshThemeResources() {
    std::array<QBrush, BrushCount> &brushes = sharedBrushes();
    for (std::size_t i = 0; i < BrushCount; ++i) {
        const QString key = toString(SyntaxKind(i)) + QStringLiteral("ForegroundBrush");
        brushes[i] = GetThemeBrush(key, brushes[i]);
    }
    // The formats hold copies of the old brushes; the next colorizeLine call rebuilds them.
    styleFormats().valid = false;
}

void MorvaneSyntaxColorizer::RefreshTheme() {
    RefreshThemeResources();
    rehighlight();
}

QBrush MorvaneSyntaxColorizer::GetBrush(SyntaxKind kind) {
    const auto index = std::size_t(kind);
    return index < BrushCount ? sharedBrushes()[index] : QBrush(Qt::black);
}

QTextCharFormat MorvaneSyntaxColorizer::ApplySyntaxStyle(SyntaxKind kind) {
    // Family and size come from the document, which has the editor's font.
    QTextCharFormat format;
    if (kind != SyntaxKind::LocalVariable)
        format.setForeground(GetBrush(kind));
    format.setFontItalic(kind == SyntaxKind::Comment || kind == SyntaxKind::LocalVariable);
    format.setFontWeight(kind == SyntaxKind::Keyword ? QFont::Bold : QFont::Normal);
    return format;
}

const LineColorizationState &MorvaneSyntaxColorizer::GetOrBuildLineState(int lineNumber) {
    const QTextDocument &document = *m_editor.document();
    lineNumber = std::clamp(lineNumber, 1, document.blockCount());
    bool inBlock = m_lineStates.empty() ? false : m_lineStates.back().EndsInBlockComment;
    QTextBlock block = document.findBlockByNumber(firstUnbuiltLine() - 1);
    for (int line = firstUnbuiltLine(); line <= lineNumber; ++line, block = block.next()) {
        m_lineStates.push_back(CreateLineColorizationState(block.text(), block.position(), inBlock,
                                                           m_routineKinds, m_localNames));
        inBlock = m_lineStates.back().EndsInBlockComment;
    }
    return m_lineStates[std::size_t(lineNumber - 1)];
}

void MorvaneSyntaxColorizer::colorizeLine(const QTextBlock &line) {
    const LineColorizationState &state = GetOrBuildLineState(line.blockNumber() + 1);
    StyleFormats &styles = styleFormats();
    if (!styles.valid) {
        for (std::size_t kind = 0; kind < KindCount; ++kind)
            styles.formats[kind] = ApplySyntaxStyle(SyntaxKind(kind));
        styles.valid = true;
    }
    for (const SyntaxSpan &span : *state.Spans)
        changeLinePart(span.StartOffset, span.EndOffset, styles.formats[std::size_t(span.Kind)]);
    // A changed block state makes the highlighter colour the next line too, so an opened or
    // closed Rem block reaches the lines below.
    setCurrentBlockState(state.EndsInBlockComment ? 1 : 0);
}

void MorvaneSyntaxColorizer::Document_Changed(int position, int, int) {
    const QTextDocument &document = *m_editor.document();
    // Past the last position findBlock gives an invalid block numbered -1, which would drop the
    // whole cache instead of its tail.
    const int offset = std::min(position, document.characterCount() - 1);
    InvalidateFromLine(document.findBlock(offset).blockNumber() + 1);
}

void MorvaneSyntaxColorizer::InvalidateFromLine(int lineNumber) {
    const int first = std::max(1, std::min(lineNumber, firstUnbuiltLine()));
    m_lineStates.resize(std::size_t(first - 1));
}

void MorvaneSyntaxColorizer::QueueRedraw() {
    if (m_redrawPending)
        return;
    // Requests made before the event arrives collapse into one rehighlight. The event queue owns
    // and deletes the posted event.
    m_redrawPending = true;
    QCoreApplication::postEvent(this, new QEvent(RedrawEvent), Qt::LowEventPriority);
}

void MorvaneSyntaxColorizer::customEvent(QEvent *event) {
    if (event->type() != RedrawEvent)
        return LineTransformer::customEvent(event);
    // Cleared before the redraw, so that a request raised during it is queued and not lost.
    m_redrawPending = false;
    rehighlight();
}

} // namespace Morvane
