#pragma once

#include "reports/engine/PreparedReport.h"

#include <QFont>
#include <QHash>
#include <QImage>

class QPainter;

// Paints prepared pages on any device (screen, image, PDF, printer): lengths in millimetres are
// scaled by pixelsPerMm, fonts by that scale relative to the device's own resolution.
namespace report {

class PagePainter {
  public:
    explicit PagePainter(const PreparedReport &report) : report_(report) {}

    // Paints page `index` with its top-left corner at `origin` (device pixels).
    void paint(QPainter &painter, int index, double pixelsPerMm, QPointF origin = {});

  private:
    void paintText(QPainter &p, const PreparedObject &o, const QRectF &r, double pixelsPerMm);
    void paintFrame(QPainter &p, const ObjectStyle &s, const QRectF &r, double pixelsPerMm);
    const QImage &image(int index);

    const PreparedReport &report_;
    QHash<int, QImage> images_;
    QHash<int, QFont> fonts_; // by style, at fontScale_
    double fontScale_ = 0;
};

} // namespace report
