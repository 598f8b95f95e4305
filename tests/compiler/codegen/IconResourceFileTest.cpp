/*
 * Builds icon files byte by byte in memory, runs them through CreateIconResource, and walks the
 * resource file that results to compare each entry with bytes worked out here independently. The
 * helpers fall into three groups: makers of valid images and icons, patchers that spoil one field
 * of a valid icon, and readers of the resource format. The fixture gives each test its own
 * temporary folder, and convert() is the path from icon bytes through two files on disk back to
 * bytes. An icon must go through iconFile() before its entries are compared, because that call
 * fills in the image offsets. Further tests cover the error types, the state of the output file
 * after a failure, and the writer functions on a plain buffer.
 */
#include "codegen/NativeExecutableBuilder.h"
#include "support/Errors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Morvane;
using IconImageEntry = NativeExecutableBuilder::IconImageEntry;

namespace {

// Icon and resource files are little-endian on every host, so the value is converted explicitly
// instead of copying its memory.
void appendUInt16(QByteArray &bytes, quint16 value) {
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

void appendUInt32(QByteArray &bytes, quint32 value) {
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

// There is no bounds check here: the caller must know that two bytes exist at the offset.
quint16 uint16At(const QByteArray &bytes, qsizetype offset) {
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint32 uint32At(const QByteArray &bytes, qsizetype offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// Bitwise CRC-32 in the reflected form that PNG requires. It starts from all ones and inverts the
// result at the end.
quint32 crc32(QByteArrayView bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        // Subtracting the low bit from zero gives a mask of all ones when the bit is set and zero
        // otherwise, so the polynomial is mixed in only when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG numbers are big-endian, unlike those of the icon around them. The length counts the data
// alone, while the checksum covers the type and the data, which is why those two are joined first.
void appendPngChunk(QByteArray &png, const char *type, const QByteArray &data) {
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    png.append(length, 4);
    const QByteArray typed = QByteArray(type) + data;
    png.append(typed);
    char crc[4];
    qToBigEndian(crc32(typed), crc);
    png.append(crc, 4);
}

// A black 8-bit greyscale PNG.
QByteArray pngImage(quint32 width, quint32 height) {
    // The header comes to 13 bytes: two 4-byte sizes, then bit depth 8 and four zeros for colour
    // type, compression, filter and interlace. The explicit length 5 is needed because the literal
    // contains zero bytes.
    QByteArray header;
    char value[4];
    qToBigEndian(width, value);
    header.append(value, 4);
    qToBigEndian(height, value);
    header.append(value, 4);
    header.append("\x08\x00\x00\x00\x00", 5);
    // Every row is a filter byte followed by the pixels; qCompress puts a length before the
    // zlib stream that PNG does not want.
    const QByteArray pixels((qsizetype(width) + 1) * height, '\0');
    const QByteArray compressed = qCompress(pixels).mid(4);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendPngChunk(png, "IHDR", header);
    appendPngChunk(png, "IDAT", compressed);
    appendPngChunk(png, "IEND", QByteArray());
    return png;
}

// A 32-bit device-independent bitmap as icons store it: the height counts the AND mask too.
QByteArray bitmapImage(qint32 size) {
    // The fields before the loop take 16 bytes and the six zero fields 24, which gives the 40
    // announced in the first field.
    QByteArray bitmap;
    appendUInt32(bitmap, 40);
    appendUInt32(bitmap, quint32(size));
    appendUInt32(bitmap, quint32(size * 2));
    appendUInt16(bitmap, 1);
    appendUInt16(bitmap, 32);
    for (int field = 0; field < 6; ++field)
        appendUInt32(bitmap, 0);
    // Mask rows hold one bit per pixel and are rounded up to whole 32-bit words. For size 16 that
    // is (47 / 32) * 4 = 4 bytes a row, so the image has 40 + 1024 + 64 = 1128 bytes.
    const qsizetype maskRowBytes = ((size + 31) / 32) * 4;
    bitmap.append(QByteArray(qsizetype(size) * size * 4, '\x40'));
    bitmap.append(QByteArray(maskRowBytes * size, '\0'));
    return bitmap;
}

// Keeps a directory entry together with the bytes it describes, so the expected output can be
// computed from the same values as the input.
struct IconImage {
    IconImageEntry entry;
    QByteArray data;
};

// The length is read before the data is moved away. ImageOffset is left for iconFile(), since it
// depends on all the images that go into the file.
IconImage image(quint8 width, quint8 height, quint16 bitCount, QByteArray data) {
    IconImageEntry entry;
    entry.Width = width;
    entry.Height = height;
    entry.Planes = 1;
    entry.BitCount = bitCount;
    entry.BytesInResource = quint32(data.size());
    return IconImage{entry, std::move(data)};
}

// The directory is followed by the images in order; their offsets are filled in here.
QByteArray iconFile(std::vector<IconImage> &images) {
    // The vector is taken by non-const reference because the computed offsets are stored back into
    // its entries.
    QByteArray icon;
    appendUInt16(icon, 0);
    appendUInt16(icon, 1);
    appendUInt16(icon, quint16(images.size()));
    // Image data starts after the 6-byte header and 16 bytes per entry. With three images the
    // first offset is 54; if that image has 1128 bytes, the second starts at 1182.
    quint32 offset = quint32(6 + 16 * images.size());
    for (IconImage &image : images) {
        image.entry.ImageOffset = offset;
        offset += quint32(image.data.size());
    }
    for (const IconImage &image : images) {
        const IconImageEntry &e = image.entry;
        icon.append(char(e.Width));
        icon.append(char(e.Height));
        icon.append(char(e.ColorCount));
        icon.append(char(e.Reserved));
        appendUInt16(icon, e.Planes);
        appendUInt16(icon, e.BitCount);
        appendUInt32(icon, e.BytesInResource);
        appendUInt32(icon, e.ImageOffset);
    }
    for (const IconImage &image : images)
        icon.append(image.data);
    return icon;
}

// Covers both storage forms, bitmap and PNG, and a size of 256, which does not fit in the one-byte
// width and height fields.
std::vector<IconImage> threeImages() {
    return {image(16, 16, 32, bitmapImage(16)), image(32, 32, 8, pngImage(32, 32)),
            image(0, 0, 8, pngImage(256, 256))};
}

// Works on its own copy, so one valid icon can be the base of several broken ones. The two bytes
// are overwritten in place and the file length stays the same.
QByteArray withUInt16(QByteArray icon, qsizetype offset, quint16 value) {
    qToLittleEndian(value, icon.data() + offset);
    return icon;
}

QByteArray withUInt32(QByteArray icon, qsizetype offset, quint32 value) {
    qToLittleEndian(value, icon.data() + offset);
    return icon;
}

// One entry as found in the file, with the raw header kept so that a test can compare all its
// bytes at once.
struct ResourceEntry {
    qsizetype offset = 0;
    quint32 dataSize = 0;
    quint32 headerSize = 0;
    QByteArray header;
    QByteArray data;
    QByteArray padding;

    quint16 type() const { return uint16At(header, 10); }
    quint16 nameId() const { return uint16At(header, 14); }
};

// Splits a resource file into its entries, checking only what is needed to walk it.
std::vector<ResourceEntry> readResourceEntries(const QByteArray &file) {
    std::vector<ResourceEntry> entries;
    qsizetype offset = 0;
    // A header takes 32 bytes, so a shorter remainder ends the walk instead of being read past its
    // end.
    while (offset + 32 <= file.size()) {
        ResourceEntry entry;
        entry.offset = offset;
        entry.dataSize = uint32At(file, offset);
        entry.headerSize = uint32At(file, offset + 4);
        entry.header = file.mid(offset, entry.headerSize);
        entry.data = file.mid(offset + entry.headerSize, entry.dataSize);
        const qsizetype dataEnd = offset + entry.headerSize + entry.dataSize;
        // Entries start at multiples of 4. An entry at 32 with 5 data bytes ends at 69, so the
        // next starts at 72 and the padding is 3 bytes. The limit to the file size keeps a missing
        // final padding from moving the offset beyond the end.
        const qsizetype next = std::min(file.size(), (dataEnd + 3) / 4 * 4);
        entry.padding = file.mid(dataEnd, next - dataEnd);
        entries.push_back(entry);
        // A header size of zero could leave the offset where it is and make the loop endless.
        if (entry.headerSize == 0)
            break;
        offset = next;
    }
    return entries;
}

// A group entry has the fields of an icon entry, except that the last one is a 2-byte resource id
// in place of the 4-byte file offset. That makes it 14 bytes long instead of 16. Ids count from 1
// in image order and must equal the names of the icon entries.
QByteArray expectedGroupDirectory(const std::vector<IconImage> &images) {
    QByteArray directory;
    appendUInt16(directory, 0);
    appendUInt16(directory, 1);
    appendUInt16(directory, quint16(images.size()));
    quint16 id = 1;
    for (const IconImage &image : images) {
        const IconImageEntry &e = image.entry;
        directory.append(char(e.Width));
        directory.append(char(e.Height));
        directory.append(char(e.ColorCount));
        directory.append(char(e.Reserved));
        appendUInt16(directory, e.Planes);
        appendUInt16(directory, e.BitCount);
        appendUInt32(directory, e.BytesInResource);
        appendUInt16(directory, id++);
    }
    return directory;
}

// The fields add up to 32 bytes, the header size written in the second one. Each 0xFFFF says that
// a numeric id follows instead of a string. 1033 is the language, US English.
QByteArray expectedHeader(quint32 dataSize, quint16 type, quint16 nameId) {
    QByteArray header;
    appendUInt32(header, dataSize);
    appendUInt32(header, 32);
    appendUInt16(header, 0xFFFF);
    appendUInt16(header, type);
    appendUInt16(header, 0xFFFF);
    appendUInt16(header, nameId);
    appendUInt32(header, 0);
    appendUInt16(header, 0x1010);
    appendUInt16(header, 1033);
    appendUInt32(header, 0);
    appendUInt32(header, 0);
    return header;
}

// Tries the plain name, then versioned names from newest to oldest, then one fixed folder that
// need not be on the search path. An empty result tells the caller to skip.
QString findCvtres() {
    const QStringList names = {QStringLiteral("llvm-cvtres"), QStringLiteral("llvm-cvtres-16"),
                               QStringLiteral("llvm-cvtres-15"), QStringLiteral("llvm-cvtres-14")};
    for (const QString &name : names) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    const QString debianLlvm14 = QStringLiteral("/usr/lib/llvm-14/bin/llvm-cvtres");
    return QFileInfo(debianLlvm14).isExecutable() ? debianLlvm14 : QString();
}

// The folder belongs to the fixture object, which is created anew for each test, so files of one
// test cannot affect another.
class IconResourceFileTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString writeFile(const QString &name, const QByteArray &bytes) const {
        QSaveFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        EXPECT_TRUE(file.commit());
        return path(name);
    }

    // A file that cannot be opened reads as empty, so a missing output shows up as failed
    // comparisons in the test.
    static QByteArray readFile(const QString &filePath) {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

    // Uses fixed names, so a second call in the same test replaces the files of the first.
    QByteArray convert(const QByteArray &icon) const {
        NativeExecutableBuilder::CreateIconResource(writeFile(QStringLiteral("app.ico"), icon),
                                                    path(QStringLiteral("app.res")));
        return readFile(path(QStringLiteral("app.res")));
    }

    QTemporaryDir m_dir;
};

TEST_F(IconResourceFileTest, ThreeImagesBecomeThreeIconsAndOneGroup) {
    std::vector<IconImage> images = threeImages();
    const QByteArray resource = convert(iconFile(images));
    const std::vector<ResourceEntry> entries = readResourceEntries(resource);
    // Five entries: the empty one that opens a 32-bit resource file, three icons and the group.
    // The assertion must stop the test here, as the code below indexes up to 4.
    ASSERT_EQ(entries.size(), 5u);

    // The leading entry has no data, header size 32, and type and name both given as the numeric
    // id 0.
    QByteArray empty(32, '\0');
    empty[4] = 32;
    empty[8] = empty[9] = empty[12] = empty[13] = '\xFF';
    EXPECT_EQ(resource.left(32), empty);

    // Entry 0 is the empty one, so image k is found at k + 1, which is also its resource id.
    for (std::size_t k = 0; k < images.size(); ++k) {
        const ResourceEntry &entry = entries[k + 1];
        EXPECT_EQ(entry.header, expectedHeader(images[k].entry.BytesInResource, 3, quint16(k + 1)));
        EXPECT_EQ(entry.data, images[k].data);
    }
    const ResourceEntry &group = entries[4];
    EXPECT_EQ(group.header, expectedHeader(quint32(group.data.size()), 14, 1));
    EXPECT_EQ(group.data, expectedGroupDirectory(images));
    // The 256-pixel image keeps the 0 that stands for 256.
    EXPECT_EQ(group.data.at(6 + 28), '\0');
    EXPECT_EQ(group.data.at(7 + 28), '\0');

    for (const ResourceEntry &entry : entries) {
        EXPECT_EQ(entry.offset % 4, 0);
        EXPECT_EQ(entry.padding, QByteArray(entry.padding.size(), '\0'));
    }
    // Nothing may follow the last entry. Its data is 6 + 3 * 14 = 48 bytes, a multiple of 4, so no
    // padding is due either.
    const ResourceEntry &last = entries.back();
    EXPECT_EQ(resource.size(), last.offset + 32 + last.dataSize + last.padding.size());
}

TEST_F(IconResourceFileTest, ResourceCompilerAcceptsTheResult) {
    const QString cvtres = findCvtres();
    if (cvtres.isEmpty())
        GTEST_SKIP() << "no llvm-cvtres on this machine";
    std::vector<IconImage> images = threeImages();
    convert(iconFile(images));

    QProcess process;
    process.start(cvtres, {QStringLiteral("/machine:x64"),
                           QStringLiteral("/out:") + path(QStringLiteral("app.obj")),
                           path(QStringLiteral("app.res"))});
    ASSERT_TRUE(process.waitForFinished(-1));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_GT(QFileInfo(path(QStringLiteral("app.obj"))).size(), 0);

    // The object's resource table shows that every entry was read, not just the first.
    QString readobj = cvtres;
    // Only the tool's name is replaced, so a version suffix or folder carries over: llvm-cvtres-15
    // leads to llvm-readobj-15. Without that tool the test ends with the checks made so far.
    readobj.replace(QStringLiteral("llvm-cvtres"), QStringLiteral("llvm-readobj"));
    if (!QFileInfo(readobj).isExecutable())
        return;
    process.start(readobj, {QStringLiteral("--coff-resources"), path(QStringLiteral("app.obj"))});
    ASSERT_TRUE(process.waitForFinished(-1));
    const QString listing = QString::fromUtf8(process.readAllStandardOutput());
    // Three icons and one group make four; the empty leading entry is not counted as a resource.
    EXPECT_TRUE(listing.contains(QStringLiteral("Total Number of Resources: 4")))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("Type: ICON (ID 3)")));
    EXPECT_TRUE(listing.contains(QStringLiteral("Type: GROUP_ICON (ID 14)")));
    EXPECT_EQ(listing.count(QStringLiteral("Language: (ID 1033)")), 4);
}

TEST_F(IconResourceFileTest, ImageDataIsPaddedToTheNextMultipleOfFour) {
    // Image data is copied, never inspected, so any bytes serve.
    std::vector<IconImage> images;
    // The lengths cover all four remainders modulo 4, and also an image without data.
    for (int length : {5, 0, 1, 2, 3, 4, 7})
        images.push_back(image(8, 8, 32, QByteArray(length, '\x7F')));
    const std::vector<ResourceEntry> entries = readResourceEntries(convert(iconFile(images)));
    ASSERT_EQ(entries.size(), images.size() + 2);

    for (std::size_t k = 0; k < images.size(); ++k) {
        const ResourceEntry &entry = entries[k + 1];
        SCOPED_TRACE(k);
        EXPECT_EQ(entry.offset % 4, 0);
        EXPECT_EQ(entry.dataSize, quint32(images[k].data.size()));
        EXPECT_EQ(entry.data, images[k].data);
        // The outer modulo turns a padding of 4 into 0 for lengths that are already aligned.
        // Length 5 needs 3 bytes, length 4 needs none.
        EXPECT_EQ(entry.padding, QByteArray((4 - entry.dataSize % 4) % 4, '\0'));
        // The group comes after the last image, so an entry k + 2 exists for every k. For length 5
        // the distance is 32 + 8 = 40.
        EXPECT_EQ(entries[k + 2].offset, entry.offset + 32 + ((entry.dataSize + 3) / 4) * 4);
    }
}

// An image of length 0 has no bytes to fetch, so its offset must not be checked against the file
// size. The offset field of the first entry is at 6 + 12 = 18.
TEST_F(IconResourceFileTest, EmptyImageMayPointPastTheEnd) {
    std::vector<IconImage> images = {image(4, 4, 32, QByteArray())};
    QByteArray icon = withUInt32(iconFile(images), 6 + 12, 0x7FFFFFFF);
    const std::vector<ResourceEntry> entries = readResourceEntries(convert(icon));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].header, expectedHeader(0, 3, 1));
    // The empty entry and the image's header take 32 bytes each, with no data between them and the
    // group.
    EXPECT_EQ(entries[2].offset, 64);
}

// The old file is far longer than the new one, so leftover bytes would show in the size. The sum
// is the empty entry, a header with 4 data bytes, and a header with a group of 6 + 14 bytes.
TEST_F(IconResourceFileTest, ReplacesAnExistingResourceFile) {
    writeFile(QStringLiteral("app.res"), QByteArray(100000, 'x'));
    std::vector<IconImage> images = {image(1, 1, 32, QByteArray(4, 'a'))};
    const QByteArray resource = convert(iconFile(images));
    EXPECT_EQ(resource.size(), 32 + 36 + 32 + 20);
}

// The base for the broken icons: the images start at 38 and 78 and the file ends at 158, so every
// byte is in use.
QByteArray validIcon() {
    std::vector<IconImage> images = {image(16, 16, 32, QByteArray(40, 'a')),
                                     image(32, 32, 32, QByteArray(80, 'b'))};
    return iconFile(images);
}

TEST_F(IconResourceFileTest, RejectsBrokenIconsWithoutWritingAResourceFile) {
    const QString invalid = QStringLiteral("' is not a valid Windows icon.");
    const QString ended = QStringLiteral("' ended unexpectedly.");
    // Directory entry k starts at 6 + 16k; its length is at +8 and its offset at +12.
    const struct {
        const char *name;
        QByteArray icon;
        QString suffix;
    } cases[] = {
        {"reserved field set", withUInt16(validIcon(), 0, 1), invalid},
        {"cursor type", withUInt16(validIcon(), 2, 2), invalid},
        {"no images", withUInt16(validIcon(), 4, 0), invalid},
        {"last image cut short", validIcon().chopped(1), ended},
        {"offset runs past the end", withUInt32(validIcon(), 6 + 16 + 12, 81), ended},
        {"offset past the end", withUInt32(validIcon(), 6 + 16 + 12, 0x7FFFFFFF), ended},
        {"length past the end", withUInt32(validIcon(), 6 + 8, 1000), ended},
        {"largest length", withUInt32(validIcon(), 6 + 8, 0x7FFFFFFF), ended},
    };
    for (const auto &[name, icon, suffix] : cases) {
        SCOPED_TRACE(name);
        const QString iconPath = writeFile(QStringLiteral("broken.ico"), icon);
        const QString resourcePath = path(QStringLiteral("broken.res"));
        try {
            NativeExecutableBuilder::CreateIconResource(iconPath, resourcePath);
            ADD_FAILURE() << "accepted";
        } catch (const InvalidDataError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Icon file '") + iconPath + suffix);
        }
        // The output must not exist even as an empty file after a failure. All cases share this
        // path, so a file left by one would also fail the later ones.
        EXPECT_FALSE(QFileInfo::exists(resourcePath));
    }
}

TEST_F(IconResourceFileTest, ShortHeadersAndHugeImagesFailWithTheirOwnErrors) {
    const QByteArray icon = validIcon();
    const QString resourcePath = path(QStringLiteral("short.res"));
    // The directory ends at 6 + 32 = 38. The lengths stand for an empty file, a header one byte
    // short, a missing second entry, and a second entry one byte short.
    for (qsizetype length : {0, 5, 6 + 16, 6 + 31}) {
        SCOPED_TRACE(length);
        const QString iconPath = writeFile(QStringLiteral("short.ico"), icon.left(length));
        EXPECT_THROW(NativeExecutableBuilder::CreateIconResource(iconPath, resourcePath),
                     EndOfStreamError);
    }
    // 0x80000000 is one more than a signed 32-bit length can hold, and is reported as an overflow,
    // not as a file that ended early.
    const QString huge =
        writeFile(QStringLiteral("huge.ico"), withUInt32(icon, 6 + 16 + 8, 0x80000000u));
    EXPECT_THROW(NativeExecutableBuilder::CreateIconResource(huge, resourcePath), OverflowError);
    EXPECT_FALSE(QFileInfo::exists(resourcePath));

    // An earlier resource file must survive a failed conversion unchanged.
    writeFile(QStringLiteral("short.res"), "kept");
    EXPECT_THROW(NativeExecutableBuilder::CreateIconResource(huge, resourcePath), OverflowError);
    EXPECT_EQ(readFile(resourcePath), QByteArray("kept"));
}

// A missing input and a missing output folder have separate error types; the folder is not created
// on demand.
TEST_F(IconResourceFileTest, MissingFilesAndFoldersAreReported) {
    const QString missingIcon = path(QStringLiteral("none.ico"));
    EXPECT_THROW(
        NativeExecutableBuilder::CreateIconResource(missingIcon, path(QStringLiteral("a.res"))),
        FileNotFoundError);
    const QString icon = writeFile(QStringLiteral("app.ico"), validIcon());
    EXPECT_THROW(
        NativeExecutableBuilder::CreateIconResource(icon, path(QStringLiteral("no/dir/a.res"))),
        DirectoryNotFoundError);
}

// The values are given in field order. A width of 0 is printed as stored, not as 256, and the
// byte-sized fields appear as numbers, not characters.
TEST(IconImageEntry, PrintsItsFields) {
    const IconImageEntry entry{0, 255, 16, 0, 1, 32, 1128, 54};
    EXPECT_EQ(entry.toString(),
              QStringLiteral("IconImageEntry { Width = 0, Height = 255, ColorCount = 16, "
                             "Reserved = 0, Planes = 1, BitCount = 32, BytesInResource = 1128, "
                             "ImageOffset = 54 }"));
}

TEST(ResourceWriter, EntriesStartAlignedAtAnyWriterPosition) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Two bytes put the position off alignment, so the first call must add two zeros and the
    // second none.
    buffer.write("ab", 2);
    NativeExecutableBuilder::AlignWriter(buffer, 4);
    EXPECT_EQ(buffer.data(), QByteArray("ab\0\0", 4));
    NativeExecutableBuilder::AlignWriter(buffer, 4);
    EXPECT_EQ(buffer.size(), 4);
    NativeExecutableBuilder::WriteResourceEntry(buffer, QByteArray("xyz"), 3, 9);
    EXPECT_EQ(buffer.data().mid(4, 32), expectedHeader(3, 3, 9));
    // The header fills bytes 4 to 35 and the data 36 to 38, so one zero brings the end to 40.
    EXPECT_EQ(buffer.data().mid(36), QByteArray("xyz\0", 4));
}

} // namespace
