// Pictures of the report, trend and script administration windows on a demo plant:
// admin_window_shots OUTDIR writes scripts.png (the run log of an update script) and the other
// windows beside it.
#include "base/ScriptedDialogs.h"
#include "db/DataMod.h"
#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"
#include "db/schema/WesDBCheck.h"
#include "reports/ReportAdmin.h"
#include "reports/engine/SampleReports.h"
#include "reports/scripts/ScriptFiles.h"
#include "reports/ui/ReportPropForm.h"
#include "reports/ui/ReportsForm.h"
#include "reports/ui/ScriptForm.h"
#include "session/Session.h"
#include "trends/TrendAdmin.h"
#include "trends/ui/TrendListForm.h"
#include "trends/ui/TrendPropForm.h"
#include "trends/ui/TrendPropSqlPage.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

namespace {

// Showing only posts layout and paint events, so they are processed before the grab; otherwise the
// picture could miss the final layout. The window stays open, and a second shot of it pictures
// whatever was changed in between.
void shoot(QWidget &w, const QString &path) {
    w.show();
    QApplication::processEvents();
    w.grab().save(path);
    QTextStream(stdout) << path << '\n';
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: admin_window_shots OUTDIR\n";
        return 2;
    }
    // Made absolute at once, so later file work cannot shift where the pictures go. The folder has
    // to exist, as nothing here creates it.
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // Declared ahead of the data module and the windows, so it is destroyed after them and takes
    // the plant database and the exported files with it.
    QTemporaryDir home;
    // Set before any code looks up a program file, so that the script folder and the caches land
    // in the temporary directory.
    qputenv("GRAVOLT_HOME", home.path().toUtf8());
    QDir(home.path()).mkpath("TempFiles");
    fb::ConnectParams plant;
    plant.database = home.filePath("plant.fdb");
    CreatePlantDatabase(plant);
    {
        // This attachment only fills the plant and goes out of scope before the data module
        // attaches to the same file.
        fb::Database db;
        db.attach(plant);
        FillDemoPlant(db, QDateTime::currentDateTime(), 2);
        report::InstallSampleReports(db);
    }
    // Installed before the first window exists: a real modal question would stop an unattended
    // run.
    Dialogs::install(std::make_unique<ScriptedDialogs>());
    Tdm data;
    // The global pointer refers to a local object, so it is cleared again before main returns.
    setDm(&data);
    data.connect(plant);
    session().IsConnected = true;
    session().CurrentUserId = 1;

    // An update folder as an administrator exports it from another plant.
    const QString script = ScriptFolder();
    QDir().mkpath(script + "upd2025");
    const QList<ReportListRow> reports = ReadReportAdminList();
    // At most two reports are exported, under names without an extension; the script below calls
    // them r1.fri and r2.fri.
    for (int i = 0; i < reports.size() && i < 2; ++i)
        ExportReport(ReadReportPropertiesOf(reports[i].props.idrep),
                     script + QString("upd2025/r%1").arg(i + 1));
    TrendDraft trend = NewTrendDraft();
    trend.name = "Производство\\Выход линии 1";
    ExportTrendDraft(trend, script + "upd2025/t1.trd");
    // Nothing exports r9.fri, so the last command names an absent file and the run log pictures
    // that case as well.
    SaveScriptFile(script + "upd2025.scr", "Обновление отчетов и трендов 2025",
                   "#SETREPORT upd2025\\r1.fri\r\n#SETREPORT upd2025\\r2.fri\r\n"
                   "#SETTREND upd2025\\t1.trd\r\n#BACKUPREPORT OLDNAME=\"" +
                       reports.last().props.name + "\"\r\n#SETREPORT upd2025\\r9.fri");

    TScriptForm scripts;
    scripts.lvScripts->setCurrentItem(scripts.lvScripts->topLevelItem(0));
    shoot(scripts, out + "/scripts-run.png");
    scripts.tabs->setCurrentIndex(1);
    scripts.tvFolders->setCurrentItem(scripts.tvFolders->topLevelItem(0)->child(0));
    scripts.generate();
    scripts.edFileName->setText("upd2025.scr");
    scripts.edDescription->setText("Обновление отчетов и трендов 2025");
    shoot(scripts, out + "/scripts-edit.png");
    // The text in the editor was never saved, so this runs the file written by SaveScriptFile,
    // still selected in the list.
    scripts.runSelected();
    shoot(scripts, out + "/scripts.png");

    TReportsForm reportList({});
    shoot(reportList, out + "/report-list.png");
    TReportPropForm reportProps(reports.first().props.idrep, {}, {});
    shoot(reportProps, out + "/report-properties.png");
    TTrendListForm trendList({});
    shoot(trendList, out + "/trend-list.png");
    TTrendPropForm trendProps(
        trendList.lvTrends->topLevelItemCount() > 0
            ? trendList.lvTrends->topLevelItem(0)->data(0, Qt::UserRole).toInt()
            : -1,
        {}, {});
    for (int tab : {0, 2, 3}) {
        trendProps.tabs->setCurrentIndex(tab);
        shoot(trendProps, out + QString("/trend-editor-%1.png").arg(tab));
    }
    // The outer tabs still stand at 3, the last value of the loop; this switches the tabs inside
    // the SQL page.
    trendProps.sqlPage->tabs->setCurrentIndex(1);
    trendProps.sqlPage->generateSql();
    shoot(trendProps, out + "/trend-editor-test.png");
    data.disconnect();
    setDm(nullptr);
    return 0;
}
