#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>

namespace Morvane {

// One hand-over from a later launch: a compact JSON array of absolute paths in UTF-8, ended by
// the sender closing its end.
constexpr qsizetype MaxLaunchPathsMessageBytes = 1024 * 1024;

QByteArray launchPathsMessage(const QStringList &paths);

// The paths of a received message: null counts as no paths. None for anything but an array of
// absolute paths, since a relative one would resolve against the receiver's folder.
std::optional<QStringList> readLaunchPathsMessage(QByteArrayView message);

} // namespace Morvane
