#include "reports/engine/ExportFilters.h"
#include "reports/engine/PagePainter.h"

#include "base/Errors.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

constexpr int PdfDpi = 1200;

QPageSize pageSize(const PreparedPage &page) {
    return QPageSize(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

} // namespace

void ExportPdf(const PreparedReport &report, const QString &path) {
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, probe.errorString()));
    }
    QPdfWriter writer(path);
    writer.setResolution(PdfDpi);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Gravolt"));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!report.pages.empty())
        writer.setPageSize(pageSize(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw FileError(QStringLiteral("Cannot write %1").arg(path));
    PagePainter pages(report);
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(pageSize(report.pages[i]));
            writer.newPage();
        }
        pages.paint(painter, int(i), PdfDpi / 25.4);
    }
    painter.end();
}

} // namespace report
