#pragma once

#include "reports/engine/ReportModel.h"

#include <QByteArray>
#include <QSizeF>
#include <QVarLengthArray>

#include <vector>

// A prepared report: pages of positioned objects with their final texts, ready to be shown,
// printed, exported or saved. Positions are millimetres from the page's top-left corner. Styles
// and pictures are held once and referred to by index, since a long report repeats a handful of
// them on every row.
namespace report {

// One laid-out line of a text object, in millimetres from the top-left corner of the object's
// box inside its padding: x after horizontal alignment, width without the trailing blanks.
struct TextLine {
    qsizetype start = 0;
    qsizetype length = 0; // trailing blanks included, so the next line starts at start + length
    double x = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    bool operator==(const TextLine &) const = default;
};

// Most texts of a report are one line: that one is held in place. Qt 6.4's move assignment of
// QVarLengthArray takes over the other array's heap buffer without freeing its own, so an object
// laid out again (a stretched band split across pages) lost the memory of its earlier lines;
// these lines let their buffer go first.
class TextLines : public QVarLengthArray<TextLine, 1> {
  public:
    using QVarLengthArray::QVarLengthArray;
    TextLines() = default;
    TextLines(const TextLines &) = default;
    TextLines(TextLines &&) = default;
    TextLines &operator=(const TextLines &) = default;
    TextLines &operator=(TextLines &&other) noexcept {
        clear();
        squeeze();
        QVarLengthArray::operator=(std::move(other));
        return *this;
    }
};

// The value behind a text that is wholly one number- or date-valued expression, so that
// spreadsheet exports keep numbers as numbers; other texts carry Kind::None.
struct CellValue {
    enum class Kind : quint8 { None, Number, DateTime };
    Kind kind = Kind::None;
    double number = 0; // date-times as days since 30.12.1899, as spreadsheets count them
    QString format;    // the display format in spreadsheet notation; empty: the general form

    bool operator==(const CellValue &) const = default;
};

// Where on its page an object came from: the page header and footer repeat on every page, so a
// continuous table (the spreadsheet exports) leaves them out.
enum class PageBand : quint8 { Body, Header, Footer };

struct PreparedObject {
    ObjectKind kind = ObjectKind::Text;
    PageBand pageBand = PageBand::Body;
    QRectF rect;
    QString text;
    CellValue value;
    TextLines lines;  // as laid out once by prepare; screen, printer and PDF draw these
    int style = 0;    // index into PreparedReport::styles
    int picture = -1; // index into PreparedReport::pictures

    bool operator==(const PreparedObject &) const = default;
};

struct PreparedPage {
    QSizeF size; // as laid out: landscape pages are wider than tall
    std::vector<PreparedObject> objects;

    bool operator==(const PreparedPage &) const = default;
};

struct PreparedReport {
    QString title;
    std::vector<ObjectStyle> styles;
    std::vector<QByteArray> pictures;
    std::vector<PreparedPage> pages;

    // The texts of a page's text objects, top to bottom and left to right, one line per row of
    // objects that share a top edge; what exports and tests read.
    QStringList pageLines(int page) const;
    bool operator==(const PreparedReport &) const = default;
};

// The text objects of a page grouped into rows by their top edge (within 0.5 mm), each row
// ordered by left edge.
std::vector<std::vector<const PreparedObject *>> TextRows(const PreparedPage &page);

} // namespace report
