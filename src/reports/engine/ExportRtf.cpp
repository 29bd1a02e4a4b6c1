#include "base/WholeFile.h"
#include "reports/engine/ExportFilters.h"

#include "base/Cp1251.h"

namespace report {

namespace {

constexpr double TwipsPerMm = 1440 / 25.4;
// Word processors set text wider than the page painter does; positions are stretched to match.
constexpr double HorizontalScale = 1.3;

QByteArray rtfText(const QString &text) {
    QByteArray out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}')
            out += '\\' + QByteArray(1, char(u));
        else if (u == '\n')
            out += "\\line ";
        else if (u < 0x80)
            out += char(u);
        else // the Windows-1251 byte follows for readers without Unicode
            out +=
                "\\u" + QByteArray::number(qint16(u)) + "\\'" + cp1251::encode(QString(c)).toHex();
    }
    return out;
}

} // namespace

// Each row of texts is a paragraph with a tab stop at every text's left edge; pages end with a
// page break. The page size and margins follow the prepared pages.
void ExportRtf(const PreparedReport &report, const QString &path) {
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";
    if (!report.pages.empty()) {
        const QSizeF size = report.pages.front().size;
        out += "\\paperw" + QByteArray::number(qRound(size.width() * TwipsPerMm)) + "\\paperh" +
               QByteArray::number(qRound(size.height() * TwipsPerMm)) +
               "\\margl0\\margr0\\margt0\\margb0\n";
    }
    for (size_t p = 0; p < report.pages.size(); ++p) {
        if (p > 0)
            out += "\\page\n";
        for (const auto &row : TextRows(report.pages[p])) {
            out += "\\pard\\plain";
            for (const PreparedObject *o : row)
                out += "\\tx" +
                       QByteArray::number(qRound(o->rect.left() * TwipsPerMm * HorizontalScale));
            const ObjectStyle &first = report.styles.at(size_t(row.front()->style));
            out += "\\fs" + QByteArray::number(qRound(first.fontSize * 2)) + ' ';
            for (const PreparedObject *o : row) {
                const ObjectStyle &s = report.styles.at(size_t(o->style));
                out += "\\tab{";
                if (s.bold)
                    out += "\\b ";
                out += rtfText(o->text) + '}';
            }
            out += "\\par\n";
        }
    }
    out += "}\n";
    WriteWholeFile(path, out);
}

} // namespace report
