// Takes the pictures of the maintenance tasks and readers pages with plantsim running in the
// process: its Hub server serves the demo readers' tags and its archive closes the tasks due now
// as cards are read.
//
//   xvfb-run -a msc_live_screenshot docs/maintenance-tasks.png docs/maintenance-readers.png
//   (two more file names take the persons and journal pages too)
#include "db/TransactionParams.h"
#include "msc/ui/MscListView.h"
#include "msc/ui/TwndMscTask.h"
#include "plantsim/CardArchive.h"
#include "plantsim/HubServer.h"
#include "tests/msc/ui/screenshot/MaintenanceMode.h"
#include "tests/support/ScreenshotPlant.h"
#include "tests/support/SimulatedPlant.h"

#include <QTreeWidget>

#include <cstdio>

namespace {

// Jobs due about now at three readers, with their persons, for the archive to close.
void addDueTasks(const fb::ConnectParams &plant, const QDateTime &now) {
    fb::Database db;
    db.attach(plant);
    fb::Transaction trn(db, trnparams::writeConcurrency());
    trn.start();
    fb::Statement q(trn);
    struct Due {
        int id, schedule, reader, startMinutes, duration, expire;
        const char *descr;
        QList<int> persons;
    };
    const Due due[] = {
        {101, 1, 3, -12, 30, 120, "Смазка подшипников дробилки", {3, 4}},
        {102, 2, 4, -30, 15, 60, "Осмотр пресса-гранулятора", {3, 4}},
        {103, 3, 5, -5, 60, 240, "Проверка электрооборудования", {5, 6}},
        {104, 3, 6, -8, 60, 240, "Проверка электрооборудования", {5, 6}},
    };
    for (const Due &d : due) {
        const QDateTime begin = now.addSecs(60LL * d.startMinutes);
        q.prepare("INSERT INTO msc_task (id, schedule_id, reader_id, descr, dt_create, dt_begin, "
                  "dt_end, dt_expire, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)");
        const QVariantList values{d.id,
                                  d.schedule,
                                  d.reader,
                                  QString::fromUtf8(d.descr),
                                  now.addDays(-1),
                                  begin,
                                  begin.addSecs(60LL * d.duration),
                                  begin.addSecs(60LL * d.expire)};
        for (int i = 0; i < values.size(); ++i)
            q.setParam(i, values[i]);
        q.execute();
        for (int person : d.persons) {
            q.prepare("INSERT INTO msc_taskperson (task_id, person_id) VALUES (?, ?)");
            q.setParam(0, d.id);
            q.setParam(1, person);
            q.execute();
        }
    }
    trn.commit();
    db.detach();
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: msc_live_screenshot TASKS.png READERS.png\n");
        return 2;
    }
    ScreenshotSession session(argc, argv, {1280, 720});
    const fb::ConnectParams &plant = session.plant;
    addDueTasks(plant, QDateTime::currentDateTime());

    SimulatedPlant simulated(plant);
    HubServer hub(simulated.store, simulated.faults, QStringLiteral("127.0.0.1"), 0);
    hub.Start();
    CardArchive archive(plant, QStringLiteral("msc"));
    archive.Run(400, true);

    IniFile &ini = session.ini;
    ini.writeString(QStringLiteral("msc.main"), QStringLiteral("alias"), QString());
    ini.writeString(QStringLiteral("msc.hubclient"), QStringLiteral("Host"),
                    QStringLiteral("127.0.0.1"));
    ini.writeInteger(QStringLiteral("msc.hubclient"), QStringLiteral("Port"), hub.Port());

    int code = 1;
    TwndMainMsc *msc = nullptr;
    session.run([&](TForm1 &form) {
        QTimer::singleShot(1500, &form,
                           [&] { msc = OpenMaintenancePage(form, TwndMainMsc::Tasks); });
        // By now the archive has closed some of the jobs due: show them, one selected.
        QTimer::singleShot(6000, &form, [&] {
            if (!msc) {
                form.close();
                return;
            }
            msc->RefreshData();
            auto *page = static_cast<TwndMscTask *>(msc->page(TwndMainMsc::Tasks));
            for (int i = 0; i < page->lvTask->topLevelItemCount(); ++i) {
                QTreeWidgetItem *row = page->lvTask->topLevelItem(i);
                if (RowId(row) > 100 && CellOf(row, 3) == QStringLiteral("Выполнена"))
                    SelectRow(page->lvTask, row);
            }
            if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
                form.close();
                return;
            }
            msc->bt[TwndMainMsc::Readers]->click();
            QTimer::singleShot(2500, &form, [&] {
                code = form.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
                // The persons and journal pages too, when asked for.
                for (int i = 3; i < argc && i < 5 && code == 0; ++i) {
                    msc->bt[i == 3 ? TwndMainMsc::Persons : TwndMainMsc::Journal]->click();
                    code = form.grab().save(QString::fromLocal8Bit(argv[i])) ? 0 : 1;
                }
                form.close();
            });
        });
    });
    return code;
}
