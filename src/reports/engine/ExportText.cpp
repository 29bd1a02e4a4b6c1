#include "base/WholeFile.h"
#include "reports/engine/ExportFilters.h"

namespace report {

namespace {

// A text column stands for this many millimetres of the page (a 10-point fixed-width letter).
constexpr double MmPerColumn = 2.1;

} // namespace

// Pages as monospaced text: every row of texts on one line, each text at the column of its left
// edge; pages end with a form feed. UTF-8.
void ExportText(const PreparedReport &report, const QString &path) {
    QString out;
    for (const PreparedPage &page : report.pages) {
        for (const auto &row : TextRows(page)) {
            QString line;
            for (const PreparedObject *o : row) {
                const int column = int(o->rect.left() / MmPerColumn + 0.5);
                if (line.size() < column)
                    line += QString(column - line.size(), ' ');
                else if (!line.isEmpty())
                    line += ' ';
                line += QString(o->text).replace('\n', ' ');
            }
            out += line + '\n';
        }
        out += '\f';
    }
    WriteWholeFile(path, out.toUtf8());
}

} // namespace report
