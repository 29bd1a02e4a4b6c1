#include "reports/engine/TextMeasure.h"

#include <QImage>
#include <QTextLayout>

namespace report {

namespace {

// Layout happens at print resolution so that line breaks match the PDF and the printer.
constexpr double MeasureDpi = 1200;
constexpr double DotsPerMm = MeasureDpi / 25.4;

QPaintDevice *measureDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(int(MeasureDpi / 0.0254));
        image.setDotsPerMeterY(int(MeasureDpi / 0.0254));
        return image;
    }();
    return &device;
}

} // namespace

QFont StyleFont(const ObjectStyle &style) {
    QFont font(style.fontFamily);
    font.setPointSizeF(style.fontSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return font;
}

std::vector<TextLine> LayoutLines(const QString &text, const ObjectStyle &style, double width) {
    std::vector<TextLine> lines;
    const double inner = std::max(0.0, width - 2 * TextPadding) * DotsPerMm;
    QString laid = text;
    laid.replace('\n', QChar::LineSeparator);
    QTextLayout layout(laid, StyleFont(style), measureDevice());
    QTextOption option;
    option.setWrapMode(style.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                      : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(style.wordWrap ? inner : 1e9);
        line.setPosition(QPointF(0, y));
        lines.push_back(
            {line.textStart(), line.textLength(), y / DotsPerMm, line.height() / DotsPerMm});
        y += line.height();
    }
    layout.endLayout();
    return lines;
}

double TextHeight(const QString &text, const ObjectStyle &style, double width) {
    const auto lines = LayoutLines(text, style, width);
    const double textHeight = lines.empty() ? 0 : lines.back().top + lines.back().height;
    return textHeight + 2 * TextPadding;
}

} // namespace report
