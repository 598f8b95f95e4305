#include "MaterialIcon.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <map>
#include <memory>

namespace Morvane {

namespace {

// Parsed once per kind; UI thread only, like all drawing.
QSvgRenderer &iconRenderer(MaterialIconKind kind) {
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

QString materialIconResourcePath(MaterialIconKind kind) {
    const auto file = [kind]() -> QString {
        switch (kind) {
        case MaterialIconKind::RecordCircle:
            return QStringLiteral("record-circle");
        case MaterialIconKind::Play:
            return QStringLiteral("play");
        case MaterialIconKind::AlertCircle:
            return QStringLiteral("alert-circle");
        case MaterialIconKind::Label:
            return QStringLiteral("label");
        case MaterialIconKind::KeyboardReturn:
            return QStringLiteral("keyboard-return");
        case MaterialIconKind::ArrowLeft:
            return QStringLiteral("arrow-left");
        case MaterialIconKind::Home:
            return QStringLiteral("home");
        case MaterialIconKind::ArrowRight:
            return QStringLiteral("arrow-right");
        case MaterialIconKind::Tab:
            return QStringLiteral("tab");
        case MaterialIconKind::DockLeft:
            return QStringLiteral("dock-left");
        case MaterialIconKind::OpenInNew:
            return QStringLiteral("open-in-new");
        case MaterialIconKind::ContentCopy:
            return QStringLiteral("content-copy");
        }
        return QString();
    }();
    return QStringLiteral(":/icons/mdi/") + file + QStringLiteral(".svg");
}

void drawMaterialIcon(QPainter &painter, MaterialIconKind kind, QPointF centre, qreal size,
                      const QBrush &brush) {
    if (size <= 2)
        return;
    QSvgRenderer &renderer = iconRenderer(kind);
    if (!renderer.isValid())
        return;
    const QRectF bounds = shapeBounds(renderer);
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    const qreal scale = std::min(size / bounds.width(), size / bounds.height());
    const QRectF shape(centre.x() - bounds.width() * scale / 2,
                       centre.y() - bounds.height() * scale / 2, bounds.width() * scale,
                       bounds.height() * scale);
    const QRectF viewBox = renderer.viewBoxF();
    const QRectF drawing(shape.left() + (viewBox.left() - bounds.left()) * scale,
                         shape.top() + (viewBox.top() - bounds.top()) * scale,
                         viewBox.width() * scale, viewBox.height() * scale);

    // The icon is drawn into a layer of its own and then tinted, since the SVG brings its
    // own fill colour.
    const QRect pixels = shape.toAlignedRect();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage layer(pixels.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&layerPainter, drawing.translated(-pixels.topLeft()));
        layerPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        layerPainter.fillRect(QRectF(QPointF(0, 0), QSizeF(pixels.size())), brush);
    }
    painter.drawImage(pixels.topLeft(), layer);
}

} // namespace Morvane
