/*
 * Writes a picture as an image object and returns its number and pixel size. The frame header of a
 * JPEG is read just far enough to learn its size and components; gray and three-component files
 * are then embedded byte for byte. Whatever that path turns down is decoded by Qt and written as
 * gray or RGB samples, preceded by a mask object when it has an alpha channel.
 */
#include "reports/engine/PdfImages.h"

#include <QImage>

#include <optional>

namespace report {

namespace {

struct JpegInfo {
    int width = 0, height = 0, components = 0;
};

// Width, height and colour components from a baseline or progressive JPEG's frame header.
std::optional<JpegInfo> jpegInfo(const QByteArray &b) {
    // The cast keeps bytes from 0x80 up positive where char is signed; 0xFF would otherwise
    // compare as -1.
    auto byte = [&](qsizetype i) { return int(uchar(b[i])); };
    if (b.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    qsizetype i = 2;
    while (i + 4 <= b.size()) {
        if (byte(i) != 0xFF)
            return std::nullopt;
        const int marker = byte(i + 1);
        // Extra 0xFF bytes may pad the space before a marker, so move on by one and look again.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const int length = byte(i + 2) << 8 | byte(i + 3);
        // C4, C8 and CC lie within the range of frame markers but do not start a frame.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The component count is the tenth byte of the segment, counted from its marker.
            // Samples of other than 8 bits are left to Qt, as the image dictionary states 8 bits
            // per component.
            if (i + 10 > b.size() || byte(i + 4) != 8)
                return std::nullopt;
            return JpegInfo{byte(i + 7) << 8 | byte(i + 8), byte(i + 5) << 8 | byte(i + 6),
                            byte(i + 9)};
        }
        if (length < 2)
            return std::nullopt;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20.
        i += 2 + length;
    }
    return std::nullopt;
}

std::string imageDictionary(QSize size, const char *colorSpace) {
    return "/Type /XObject /Subtype /Image /Width " + std::to_string(size.width()) + " /Height " +
           std::to_string(size.height()) + " /ColorSpace /" + colorSpace + " /BitsPerComponent 8";
}

// The samples of an image row by row without the padding QImage keeps at each row's end.
std::string samples(const QImage &image, int bytesPerPixel) {
    std::string out;
    const size_t row = size_t(image.width()) * size_t(bytesPerPixel);
    out.reserve(row * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char *>(image.constScanLine(y)), row);
    return out;
}

} // namespace

PdfImage WritePdfImage(PdfFile &file, const QByteArray &bytes) {
    // Four-component (CMYK) files fail this test and are converted to RGB through Qt.
    if (const auto jpeg = jpegInfo(bytes); jpeg &&
                                           (jpeg->components == 1 || jpeg->components == 3) &&
                                           jpeg->width > 0 && jpeg->height > 0) {
        const QSize size(jpeg->width, jpeg->height);
        const int object = file.reserve();
        file.stream(object,
                    imageDictionary(size, jpeg->components == 1 ? "DeviceGray" : "DeviceRGB"),
                    std::string_view(bytes.constData(), size_t(bytes.size())), "DCTDecode");
        return {object, size};
    }
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return {};
    std::string dictionary;
    // The mask is written first, because the picture's dictionary has to name its object number.
    if (image.hasAlphaChannel()) {
        const int mask = file.reserve();
        file.stream(mask, imageDictionary(image.size(), "DeviceGray"),
                    samples(image.convertToFormat(QImage::Format_Alpha8), 1));
        dictionary = " /SMask " + std::to_string(mask) + " 0 R";
    }
    const int object = file.reserve();
    if (image.isGrayscale())
        file.stream(object, imageDictionary(image.size(), "DeviceGray") + dictionary,
                    samples(image.convertToFormat(QImage::Format_Grayscale8), 1));
    else
        file.stream(object, imageDictionary(image.size(), "DeviceRGB") + dictionary,
                    samples(image.convertToFormat(QImage::Format_RGB888), 3));
    return {object, image.size()};
}

} // namespace report
