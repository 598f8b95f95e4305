/*
 * Draws SVG icons in a chosen brush and converts icon kinds to and from their names. One table
 * links kinds and names, and the resource path is derived from the name. drawMaterialIcon takes a
 * cached renderer for the kind, fits the icon's visible shape into the requested size, tints it in
 * an offscreen image and copies that to the painter.
 */
#include "MaterialIcon.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <map>
#include <memory>

namespace Morvane {

namespace {

struct KindName {
    MaterialIconKind kind;
    const char *name;
};

// Each name also decides the resource file that is loaded. A kind without an entry gets an empty
// name and the path :/icons/mdi/.svg.
const KindName kindNames[] = {
    {MaterialIconKind::RecordCircle, "RecordCircle"},
    {MaterialIconKind::Play, "Play"},
    {MaterialIconKind::AlertCircle, "AlertCircle"},
    {MaterialIconKind::Label, "Label"},
    {MaterialIconKind::KeyboardReturn, "KeyboardReturn"},
    {MaterialIconKind::FileDocumentOutline, "FileDocumentOutline"},
    {MaterialIconKind::FolderOpenOutline, "FolderOpenOutline"},
    {MaterialIconKind::ContentSaveOutline, "ContentSaveOutline"},
    {MaterialIconKind::ContentSaveEditOutline, "ContentSaveEditOutline"},
    {MaterialIconKind::ExitToApp, "ExitToApp"},
    {MaterialIconKind::Undo, "Undo"},
    {MaterialIconKind::ContentCut, "ContentCut"},
    {MaterialIconKind::ContentPaste, "ContentPaste"},
    {MaterialIconKind::FormatIndentIncrease, "FormatIndentIncrease"},
    {MaterialIconKind::CogOutline, "CogOutline"},
    {MaterialIconKind::CheckCircleOutline, "CheckCircleOutline"},
    {MaterialIconKind::PlayCircleOutline, "PlayCircleOutline"},
    {MaterialIconKind::BugOutline, "BugOutline"},
    {MaterialIconKind::DebugStepInto, "DebugStepInto"},
    {MaterialIconKind::DebugStepOver, "DebugStepOver"},
    {MaterialIconKind::DebugStepOut, "DebugStepOut"},
    {MaterialIconKind::StopCircleOutline, "StopCircleOutline"},
    {MaterialIconKind::PaletteOutline, "PaletteOutline"},
    {MaterialIconKind::WeatherSunny, "WeatherSunny"},
    {MaterialIconKind::CoffeeOutline, "CoffeeOutline"},
    {MaterialIconKind::CupOutline, "CupOutline"},
    {MaterialIconKind::WeatherNight, "WeatherNight"},
    {MaterialIconKind::HomeOutline, "HomeOutline"},
    {MaterialIconKind::InformationOutline, "InformationOutline"},
    {MaterialIconKind::HelpCircleOutline, "HelpCircleOutline"},
    {MaterialIconKind::MessageTextOutline, "MessageTextOutline"},
    {MaterialIconKind::FunctionVariant, "FunctionVariant"},
    {MaterialIconKind::Variable, "Variable"},
    {MaterialIconKind::LabelOutline, "LabelOutline"},
    {MaterialIconKind::RobotOutline, "RobotOutline"},
    {MaterialIconKind::Send, "Send"},
    {MaterialIconKind::Stop, "Stop"},
    {MaterialIconKind::TuneVariant, "TuneVariant"},
    {MaterialIconKind::Logout, "Logout"},
    {MaterialIconKind::Broom, "Broom"},
    {MaterialIconKind::Check, "Check"},
    {MaterialIconKind::ArrowLeft, "ArrowLeft"},
    {MaterialIconKind::Home, "Home"},
    {MaterialIconKind::ArrowRight, "ArrowRight"},
    {MaterialIconKind::Tab, "Tab"},
    {MaterialIconKind::DockLeft, "DockLeft"},
    {MaterialIconKind::OpenInNew, "OpenInNew"},
    {MaterialIconKind::ContentCopy, "ContentCopy"},
};

// Parsed once per kind; UI thread only, like all drawing.
QSvgRenderer &iconRenderer(MaterialIconKind kind) {
    // Entries are not removed, and a map keeps its elements in place when it grows, so the
    // returned reference stays valid. A renderer that failed to load is kept as well, and its file
    // is not tried again.
    static std::map<MaterialIconKind, std::unique_ptr<QSvgRenderer>> renderers;
    std::unique_ptr<QSvgRenderer> &renderer = renderers[kind];
    if (!renderer)
        renderer = std::make_unique<QSvgRenderer>(materialIconResourcePath(kind));
    return *renderer;
}

// An id that names no element gives the bounds of the whole drawing: the icon's shape.
QRectF shapeBounds(const QSvgRenderer &renderer) {
    return renderer.boundsOnElement(QString());
}

} // namespace

QString materialIconKindName(MaterialIconKind kind) {
    for (const KindName &entry : kindNames) {
        if (entry.kind == kind)
            return QLatin1StringView(entry.name);
    }
    return QString();
}

std::optional<MaterialIconKind> materialIconKindFromName(QStringView name) {
    for (const KindName &entry : kindNames) {
        // The comparison is exact, including case.
        if (name == QLatin1StringView(entry.name))
            return entry.kind;
    }
    return std::nullopt;
}

QString materialIconResourcePath(MaterialIconKind kind) {
    QString file;
    for (const QChar unit : materialIconKindName(kind)) {
        // A hyphen goes before each capital but the first: ContentSaveEditOutline becomes
        // content-save-edit-outline.
        if (unit.isUpper() && !file.isEmpty())
            file += u'-';
        file += unit.toLower();
    }
    return QStringLiteral(":/icons/mdi/") + file + QStringLiteral(".svg");
}

void drawMaterialIcon(QPainter &painter, MaterialIconKind kind, QPointF centre, qreal size,
                      const QBrush &brush) {
    // Also turns away zero and negative sizes, which would give no usable scale.
    if (size <= 2)
        return;
    QSvgRenderer &renderer = iconRenderer(kind);
    if (!renderer.isValid())
        return;
    const QRectF bounds = shapeBounds(renderer);
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    // The smaller factor keeps the proportions. A shape of 20 by 10 at size 40 is scaled by 2 to
    // 40 by 20; centred on (50, 50), it starts at (30, 40).
    const qreal scale = std::min(size / bounds.width(), size / bounds.height());
    const QRectF shape(centre.x() - bounds.width() * scale / 2,
                       centre.y() - bounds.height() * scale / 2, bounds.width() * scale,
                       bounds.height() * scale);
    const QRectF viewBox = renderer.viewBoxF();
    // render() maps the whole view box to the target, margins included, so the rectangle is
    // widened until the shape itself lands in place. If the shape above sits at (2, 7) in a view
    // box of 24 by 24, the drawing starts at (26, 26) and measures 48 by 48.
    const QRectF drawing(shape.left() + (viewBox.left() - bounds.left()) * scale,
                         shape.top() + (viewBox.top() - bounds.top()) * scale,
                         viewBox.width() * scale, viewBox.height() * scale);

    // The icon is drawn into a layer of its own and then tinted, since the SVG brings its
    // own fill colour.
    const QRect pixels = shape.toAlignedRect();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The image is sized in device pixels, 80 by 40 for a 40 by 20 area at ratio 2. Setting the
    // ratio on it lets the painting below keep using logical units.
    QImage layer(pixels.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    // A new QImage has undefined contents, and stray alpha would show up in the tint.
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the layer is drawn onto the target.
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        // Moves the drawing from the target's coordinates to the layer's, whose origin is the
        // corner of pixels; drawImage adds that corner back.
        renderer.render(&layerPainter, drawing.translated(-pixels.topLeft()));
        // SourceIn keeps the brush in proportion to the alpha already there, so the icon's own
        // colour is replaced while its smooth edges remain.
        layerPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        layerPainter.fillRect(QRectF(QPointF(0, 0), QSizeF(pixels.size())), brush);
    }
    painter.drawImage(pixels.topLeft(), layer);
}

} // namespace Morvane
