#pragma once

#include <QString>

namespace Morvane {

// The Material Design icons compiled into the IDE.
enum class MaterialIconKind { RecordCircle, Play, AlertCircle, Label, KeyboardReturn };

// The Qt resource path of the icon's SVG file; the file is named after the kind in
// kebab case (RecordCircle is record-circle.svg).
QString materialIconResourcePath(MaterialIconKind kind);

} // namespace Morvane
