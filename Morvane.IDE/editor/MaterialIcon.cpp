#include "MaterialIcon.h"

namespace Morvane {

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
        }
        return QString();
    }();
    return QStringLiteral(":/icons/mdi/") + file + QStringLiteral(".svg");
}

} // namespace Morvane
