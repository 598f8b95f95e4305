// The icon part of the native build: a Windows icon file becomes the resource file that the
// linker embeds.
#include "NativeExecutableBuilder.h"

#include "support/Errors.h"
#include "support/RecordText.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <limits>
#include <vector>

namespace Morvane {

namespace {

// In a resource header this value says that a number follows instead of a text name. It is written
// before the type and again before the name.
constexpr quint16 numericIdMarker = 0xFFFF;
constexpr quint16 iconImageType = 3;  // RT_ICON
constexpr quint16 iconGroupType = 14; // RT_GROUP_ICON
constexpr quint16 movableDiscardable = 0x1010;
constexpr quint16 englishUnitedStates = 1033;
constexpr int resourceAlignment = 4;

// Devices that are not files, such as a memory buffer, have no name and give an empty string. The
// error text in writeBytes then leaves out the quoted target.
QString deviceName(const QIODevice &device) {
    if (const auto *file = qobject_cast<const QFileDevice *>(&device))
        return file->fileName();
    return QString();
}

void writeBytes(QIODevice &writer, QByteArrayView bytes) {
    // A partial write counts as a failure just like the -1 of an error.
    if (writer.write(bytes.data(), bytes.size()) == bytes.size())
        return;
    const QString name = deviceName(writer);
    const QString target = name.isEmpty() ? QString() : QStringLiteral(" '") + name + u'\'';
    throw IoError(name, QStringLiteral("Could not write") + target + QStringLiteral(": ") +
                            writer.errorString());
}

// The byte order is fixed to little-endian whatever the host uses: 14 becomes the bytes 0E 00.
void appendUInt16(QByteArray &buffer, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    buffer.append(bytes, 2);
}

void appendUInt32(QByteArray &buffer, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    buffer.append(bytes, 4);
}

void padToAlignment(QByteArray &buffer, int alignment) {
    while (buffer.size() % alignment != 0)
        buffer.append('\0');
}

struct ResourceHeaderFields {
    quint16 type = 0;
    quint16 nameId = 0;
    quint16 memoryFlags = 0;
    quint16 languageId = 0;
};

void writeResourceHeader(QIODevice &writer, quint32 dataSize, const ResourceHeaderFields &fields) {
    // Everything after the two sizes is collected first, because HeaderSize counts it.
    QByteArray header;
    appendUInt16(header, numericIdMarker);
    appendUInt16(header, fields.type);
    appendUInt16(header, numericIdMarker);
    appendUInt16(header, fields.nameId);
    // The four 16-bit values above make 8 bytes, so nothing is added as long as type and name are
    // both numbers.
    padToAlignment(header, resourceAlignment);
    appendUInt32(header, 0); // DataVersion
    appendUInt16(header, fields.memoryFlags);
    appendUInt16(header, fields.languageId);
    appendUInt32(header, 0); // Version
    appendUInt32(header, 0); // Characteristics

    QByteArray sizes;
    appendUInt32(sizes, dataSize);
    // The header counts its own two size fields: 24 collected bytes plus 8 give 32. The data size
    // before it leaves out the padding that follows the data.
    appendUInt32(sizes, quint32(header.size() + 8));
    writeBytes(writer, sizes);
    writeBytes(writer, header);
}

// Reads the icon file with the checks of the format: short reads of the header are
// end-of-stream errors, short image data is invalid data.
class IconFileReader {
public:
    explicit IconFileReader(const QString &path)
        : m_path(path)
        , m_file(path) {
        if (!m_file.open(QIODevice::ReadOnly)) {
            // Existence is checked only after opening has failed, to choose between the two
            // errors.
            if (!QFileInfo::exists(path))
                throw FileNotFoundError(path);
            throw IoError(path, QStringLiteral("Could not read '") + path + QStringLiteral("': ") +
                                    m_file.errorString());
        }
    }

    quint8 readUInt8() { return quint8(readExactly(1).at(0)); }
    quint16 readUInt16() { return qFromLittleEndian<quint16>(readExactly(2).constData()); }
    quint32 readUInt32() { return qFromLittleEndian<quint32>(readExactly(4).constData()); }

    // The reads follow the file layout, 16 bytes per entry, so their order must not change.
    NativeExecutableBuilder::IconImageEntry readDirectoryEntry() {
        NativeExecutableBuilder::IconImageEntry entry;
        entry.Width = readUInt8();
        entry.Height = readUInt8();
        entry.ColorCount = readUInt8();
        entry.Reserved = readUInt8();
        entry.Planes = readUInt16();
        entry.BitCount = readUInt16();
        entry.BytesInResource = readUInt32();
        entry.ImageOffset = readUInt32();
        return entry;
    }

    QByteArray readImage(const NativeExecutableBuilder::IconImageEntry &entry) {
        // Lengths above 2147483647 are refused before anything is read.
        if (entry.BytesInResource > quint32(std::numeric_limits<qint32>::max()))
            throw OverflowError();
        const qint64 length = entry.BytesInResource;
        // An empty image returns early, so its offset is never checked.
        if (length == 0)
            return QByteArray();
        // Checked against the file size first, so a bogus length allocates nothing.
        if (qint64(entry.ImageOffset) + length > m_file.size() || !m_file.seek(entry.ImageOffset))
            throw endedUnexpectedly();
        const QByteArray data = m_file.read(length);
        if (data.size() != length)
            throw endedUnexpectedly();
        return data;
    }

private:
    // Reads from the current position, which each call moves on. Fewer bytes than asked for,
    // including none, end in an exception, so callers can use the result without checking its
    // size.
    QByteArray readExactly(qint64 count) {
        const QByteArray bytes = m_file.read(count);
        if (bytes.size() != count)
            throw EndOfStreamError(m_path);
        return bytes;
    }

    InvalidDataError endedUnexpectedly() const {
        return InvalidDataError(QStringLiteral("Icon file '") + m_path +
                                QStringLiteral("' ended unexpectedly."));
    }

    QString m_path;
    QFile m_file;
};

// Repeats the icon's directory in the form the group resource needs: the 4-byte file offset of
// each image is replaced by the 2-byte id of its icon resource. An entry thus takes 14 bytes, and
// two images give 6 + 28 = 34.
QByteArray groupDirectory(const std::vector<NativeExecutableBuilder::IconImageEntry> &entries) {
    QByteArray directory;
    appendUInt16(directory, 0);
    appendUInt16(directory, 1);
    appendUInt16(directory, quint16(entries.size()));
    quint16 id = 1;
    for (const auto &entry : entries) {
        directory.append(char(entry.Width));
        directory.append(char(entry.Height));
        directory.append(char(entry.ColorCount));
        directory.append(char(entry.Reserved));
        appendUInt16(directory, entry.Planes);
        appendUInt16(directory, entry.BitCount);
        appendUInt32(directory, entry.BytesInResource);
        appendUInt16(directory, id++);
    }
    return directory;
}

void openForWriting(QSaveFile &file) {
    if (file.open(QIODevice::WriteOnly))
        return;
    const QString path = file.fileName();
    // A missing folder gets an error of its own; every other cause is reported with the device's
    // text.
    if (!QFileInfo(path).absoluteDir().exists())
        throw DirectoryNotFoundError(path);
    throw IoError(path, QStringLiteral("Could not create '") + path + QStringLiteral("': ") +
                            file.errorString());
}

} // namespace

QString NativeExecutableBuilder::IconImageEntry::toString() const {
    return RecordText(QStringLiteral("IconImageEntry"))
        .field(u"Width", Width)
        .field(u"Height", Height)
        .field(u"ColorCount", ColorCount)
        .field(u"Reserved", Reserved)
        .field(u"Planes", Planes)
        .field(u"BitCount", BitCount)
        .field(u"BytesInResource", BytesInResource)
        .field(u"ImageOffset", ImageOffset)
        .toString();
}

void NativeExecutableBuilder::CreateIconResource(const QString &iconPath,
                                                 const QString &resourcePath) {
    IconFileReader icon(iconPath);
    const quint16 reserved = icon.readUInt16();
    const quint16 type = icon.readUInt16();
    const quint16 count = icon.readUInt16();
    if (reserved != 0 || type != 1 || count == 0)
        throw InvalidDataError(QStringLiteral("Icon file '") + iconPath +
                               QStringLiteral("' is not a valid Windows icon."));

    std::vector<IconImageEntry> entries;
    entries.reserve(count);
    // All entries are read before the first image, because readImage moves the file position away
    // from the directory.
    for (quint16 k = 0; k < count; ++k)
        entries.push_back(icon.readDirectoryEntry());

    // Opened only after the directory has been read, so a malformed one fails before any output
    // exists. QSaveFile writes to a temporary file, and an exception before commit leaves an
    // existing target as it was.
    QSaveFile resource(resourcePath);
    openForWriting(resource);
    // A 32-bit resource file begins with an empty entry. It is 32 bytes long, so the next header
    // starts aligned.
    WriteEmptyResourceHeader(resource);
    // These ids must match those in groupDirectory: both count from 1 in the order of entries.
    quint16 nameId = 1;
    for (const IconImageEntry &entry : entries)
        WriteResourceEntry(resource, icon.readImage(entry), iconImageType, nameId++);
    // The group can share id 1 with the first image because resources are told apart by type as
    // well.
    WriteResourceEntry(resource, groupDirectory(entries), iconGroupType, 1);
    if (!resource.commit())
        throw IoError(resourcePath, QStringLiteral("Could not write '") + resourcePath +
                                        QStringLiteral("': ") + resource.errorString());
}

void NativeExecutableBuilder::WriteEmptyResourceHeader(QIODevice &writer) {
    writeResourceHeader(writer, 0, ResourceHeaderFields{});
}

void NativeExecutableBuilder::WriteResourceEntry(QIODevice &writer, const QByteArray &data,
                                                 quint16 type, quint16 nameId) {
    writeResourceHeader(
        writer, quint32(data.size()),
        ResourceHeaderFields{type, nameId, movableDiscardable, englishUnitedStates});
    writeBytes(writer, data);
    // The next header has to start on a multiple of 4, so the padding comes after the data and is
    // not part of its stated size.
    AlignWriter(writer, resourceAlignment);
}

void NativeExecutableBuilder::AlignWriter(QIODevice &writer, int alignment) {
    if (alignment < 1)
        throw ArgumentError(QStringLiteral("alignment"),
                            QStringLiteral("The alignment must be 1 or greater."));
    // Uses the device's absolute position, not the length of the last write. At position 66 with
    // alignment 4 the remainder is 2 and two zero bytes follow; at 64 nothing is written.
    const qint64 remainder = writer.pos() % alignment;
    if (remainder != 0)
        writeBytes(writer, QByteArray(alignment - remainder, '\0'));
}

} // namespace Morvane
