#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

namespace Morvane {

class NativeExecutableBuilder {
public:
    // One image of an icon file's directory, as stored there.
    struct IconImageEntry {
        quint8 Width = 0;
        quint8 Height = 0;
        quint8 ColorCount = 0;
        quint8 Reserved = 0;
        quint16 Planes = 0;
        quint16 BitCount = 0;
        quint32 BytesInResource = 0;
        quint32 ImageOffset = 0;

        bool operator==(const IconImageEntry &) const = default;

        QString toString() const;
    };

    // Converts a Windows icon file into a resource file for the linker: one icon resource
    // per image and one icon group. Throws InvalidDataError for a malformed or truncated
    // icon, EndOfStreamError when its header or directory is cut short, OverflowError for
    // an image of 2 GiB or more, and the file errors of opening or writing either file. The
    // resource file is replaced only when the whole conversion succeeds.
    static void CreateIconResource(const QString &iconPath, const QString &resourcePath);

    // The entry that opens every resource file: no type, no name, no data.
    static void WriteEmptyResourceHeader(QIODevice &writer);

    // One resource with a numeric type and name, padded to a multiple of 4.
    static void WriteResourceEntry(QIODevice &writer, const QByteArray &data, quint16 type,
                                   quint16 nameId);

    // Pads with zero bytes until the writer's position is a multiple of the alignment.
    static void AlignWriter(QIODevice &writer, int alignment);
};

} // namespace Morvane
