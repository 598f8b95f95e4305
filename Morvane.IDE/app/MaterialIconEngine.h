#pragma once

#include "editor/MaterialIcon.h"

#include <QIconEngine>

namespace Morvane {

// Draws a Material Design icon for a QIcon (menu items) in the theme colour of the key,
// read at every paint, so the icon follows flavour changes. Disabled icons are faded.
class MaterialIconEngine final : public QIconEngine {
public:
    MaterialIconEngine(MaterialIconKind kind, QString colorKey);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;

private:
    MaterialIconKind m_kind;
    QString m_colorKey;
};

// A menu item's icon: the kind in the window's text colour.
QIcon menuIcon(MaterialIconKind kind);

} // namespace Morvane
