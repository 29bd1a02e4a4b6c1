// Takes the documentation's pictures of the save boxes of the report and trend exports, as the
// program shows them (its Qt translations loaded).
//
//   xvfb-run -a export_dialogs_screenshot docs/report-export-dialog.png
//   docs/trend-export-dialog.png
#include "app/ui/Program.h"
#include "base/SaveFileBox.h"
#include "reports/engine/ReportExport.h"
#include "trends/ui/TrendChart.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <cstdio>

namespace {

// Opens the save box and grabs it once it is on screen; true when the picture was written.
bool shoot(const QString &caption, const QString &title, const QString &filter,
           const QString &picture) {
    bool saved = false;
    auto *grab = new QTimer(qApp);
    QObject::connect(grab, &QTimer::timeout, grab, [&saved, grab, picture] {
        auto *box = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        grab->deleteLater();
        saved = box->grab().save(picture);
        box->reject();
    });
    grab->start(300);
    AskSaveFileName(caption, DocumentsPathOfTitle(title), filter);
    return saved;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: export_dialogs_screenshot REPORT.png TREND.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    ConfigureApplication();
    const bool report =
        shoot(QStringLiteral("Экспорт отчета"), QStringLiteral("Демо\\Месячный отчет по продуктам"),
              report::ExportFileFilter(), QString::fromLocal8Bit(argv[1]));
    const bool trend =
        shoot(QStringLiteral("Экспорт графика"), QStringLiteral("Демо\\Производительность линии 1"),
              QString::fromLatin1(TrendExportFilter), QString::fromLocal8Bit(argv[2]));
    return report && trend ? 0 : 1;
}
