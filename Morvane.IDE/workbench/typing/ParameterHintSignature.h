#pragma once

#include <QString>
#include <QStringList>

namespace Morvane {

// One signature of a callee as the parameter hint shows it.
struct ParameterHintSignature {
    QString Name;
    // Each as its name, " As " and its type's name.
    QStringList Parameters;

    bool operator==(const ParameterHintSignature &) const = default;
};

} // namespace Morvane
