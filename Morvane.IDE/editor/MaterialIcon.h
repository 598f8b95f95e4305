#pragma once

#include <QBrush>
#include <QPointF>
#include <QString>
#include <QStringView>

#include <optional>

class QPainter;

namespace Morvane {

// The Material Design icons compiled into the IDE.
enum class MaterialIconKind {
    RecordCircle,
    Play,
    AlertCircle,
    Label,
    KeyboardReturn,
    FileDocumentOutline,
    FolderOpenOutline,
    ContentSaveOutline,
    ContentSaveEditOutline,
    ExitToApp,
    Undo,
    ContentCut,
    ContentPaste,
    FormatIndentIncrease,
    CogOutline,
    CheckCircleOutline,
    PlayCircleOutline,
    BugOutline,
    DebugStepInto,
    DebugStepOver,
    DebugStepOut,
    StopCircleOutline,
    PaletteOutline,
    WeatherSunny,
    CoffeeOutline,
    CupOutline,
    WeatherNight,
    HomeOutline,
    InformationOutline,
    HelpCircleOutline,
    MessageTextOutline,
    FunctionVariant,
    Variable,
    LabelOutline,
    RobotOutline,
    Send,
    Stop,
    TuneVariant,
    Logout,
    Broom,
    Check,
    ArrowLeft,
    Home,
    ArrowRight,
    Tab,
    DockLeft,
    OpenInNew,
    ContentCopy,
};

// The kind's name as written in window markup ("RecordCircle").
QString materialIconKindName(MaterialIconKind kind);
std::optional<MaterialIconKind> materialIconKindFromName(QStringView name);

// The Qt resource path of the icon's SVG file; the file is named after the kind in
// kebab case (RecordCircle is record-circle.svg).
QString materialIconResourcePath(MaterialIconKind kind);

// Fills the icon's shape with the brush, scaled uniformly so that the shape (not its view
// box) fits a square of the size, centred on the point. A size of 2 or less draws nothing.
void drawMaterialIcon(QPainter &painter, MaterialIconKind kind, QPointF centre, qreal size,
                      const QBrush &brush);

} // namespace Morvane
