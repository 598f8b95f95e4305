// Renders the IDE's mark into the window icon (an .ico of several sizes) and the About
// logo, at build time, so that no rendered image is kept in the sources.

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

namespace {

// iconFile pairs these sizes with the rendered images by index. 256 is the largest an icon entry
// can state, since its size fields are one byte each.
constexpr int iconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int logoSize = 160;

QByteArray renderPng(QSvgRenderer &renderer, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before the mark is drawn over
    // it.
    image.fill(Qt::transparent);
    {
        // The inner scope destroys the painter, which ends painting before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The icon format is little-endian, so values are converted first and their bytes come out the
// same on any host.
void appendLittleEndian16(QByteArray &bytes, quint16 value) {
    const quint16 stored = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&stored), sizeof stored);
}

void appendLittleEndian32(QByteArray &bytes, quint32 value) {
    const quint32 stored = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&stored), sizeof stored);
}

// An icon file whose images are PNG streams, largest last.
QByteArray iconFile(QSvgRenderer &renderer) {
    QList<QByteArray> images;
    for (const int size : iconSizes)
        images.append(renderPng(renderer, size));
    QByteArray file;
    // The six-byte header: a reserved zero, type 1 for an icon, and the number of images.
    appendLittleEndian16(file, 0);
    appendLittleEndian16(file, 1);
    appendLittleEndian16(file, quint16(images.size()));
    // Image data begins after the header and one 16-byte entry per image: with seven sizes the
    // first offset is 6 + 16 * 7 = 118.
    quint32 offset = quint32(6 + 16 * images.size());
    for (qsizetype index = 0; index < images.size(); ++index) {
        const int size = iconSizes[index];
        // Width and height are single bytes, in which 0 stands for 256.
        file.append(char(size >= 256 ? 0 : size));
        file.append(char(size >= 256 ? 0 : size));
        // No palette colours, then a reserved byte; the next two fields are one colour plane and
        // 32 bits per pixel.
        file.append(char(0));
        file.append(char(0));
        appendLittleEndian16(file, 1);
        appendLittleEndian16(file, 32);
        appendLittleEndian32(file, quint32(images[index].size()));
        appendLittleEndian32(file, offset);
        // Each image starts where the one before it ends, so the streams must be appended below in
        // the order of their entries.
        offset += quint32(images[index].size());
    }
    for (const QByteArray &image : images)
        file.append(image);
    return file;
}

// A short write counts as failure, and without commit the target file is not replaced.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // The count includes the program name, so exactly three paths are expected.
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: render-mark MARK.svg ICON.ico LOGO.png\n");
        return 2;
    }
    QSvgRenderer renderer(arguments[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render-mark: cannot read %s\n", qPrintable(arguments[1]));
        return 1;
    }
    // The icon is written first; if that fails, the logo is neither rendered nor written. If only
    // the logo fails, the new icon is already in place.
    if (!writeFile(arguments[2], iconFile(renderer)) ||
        !writeFile(arguments[3], renderPng(renderer, logoSize))) {
        std::fprintf(stderr, "render-mark: cannot write the images\n");
        return 1;
    }
    return 0;
}
