#pragma once

#include "reports/engine/PdfFile.h"

#include <QByteArray>
#include <QSize>

// Pictures of a report as PDF image objects: JPEG files pass through as they are, anything else
// Qt can read goes in as deflated samples, with its transparency as a soft mask.
namespace report {

struct PdfImage {
    int object = 0; // 0: the bytes are no picture
    QSize size;     // in pixels
};

PdfImage WritePdfImage(PdfFile &file, const QByteArray &bytes);

} // namespace report
