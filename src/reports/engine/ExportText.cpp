#include "base/WholeFile.h"
#include "reports/engine/ExportFilters.h"
#include "reports/engine/TextMeasure.h"

#include <algorithm>

namespace report {

namespace {

// A text column stands for this many millimetres of the page (a 10-point fixed-width letter).
constexpr double MmPerColumn = 2.1;
// Lines whose tops are closer than this share a row.
constexpr double RowTolerance = 0.5;

// One laid-out line of a text object, where it is drawn on the page.
struct PlacedLine {
    double top;
    double left;
    QString text;
};

std::vector<PlacedLine> placedLines(const PreparedPage &page) {
    std::vector<PlacedLine> lines;
    for (const PreparedObject &o : page.objects) {
        if (o.kind != ObjectKind::Text)
            continue;
        for (const TextLine &line : o.lines) {
            const QString text = o.text.mid(line.start, line.length).trimmed();
            if (!text.isEmpty())
                lines.push_back({o.rect.top() + TextPadding + line.top,
                                 o.rect.left() + TextPadding + line.x, text});
        }
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto &a, const auto &b) { return a.top < b.top; });
    return lines;
}

// The lines of one row, left to right, each at the column of where it starts.
QString rowText(std::vector<PlacedLine> row) {
    std::stable_sort(row.begin(), row.end(),
                     [](const auto &a, const auto &b) { return a.left < b.left; });
    QString out;
    for (const PlacedLine &line : row) {
        const int column = std::max(0, int(line.left / MmPerColumn + 0.5));
        if (out.size() < column)
            out += QString(column - out.size(), ' ');
        else if (!out.isEmpty())
            out += ' ';
        out += line.text;
    }
    return out;
}

} // namespace

// Pages as monospaced text: every line of the report's texts as it is laid out, at the column of
// where it starts, lines at one height on one text line; pages end with a form feed. UTF-8.
void ExportText(const PreparedReport &report, const QString &path) {
    QString out;
    for (const PreparedPage &page : report.pages) {
        std::vector<PlacedLine> row;
        for (PlacedLine &line : placedLines(page)) {
            if (!row.empty() && line.top - row.front().top > RowTolerance) {
                out += rowText(std::move(row)) + '\n';
                row.clear();
            }
            row.push_back(std::move(line));
        }
        if (!row.empty())
            out += rowText(std::move(row)) + '\n';
        out += '\f';
    }
    WriteWholeFile(path, out.toUtf8());
}

} // namespace report
