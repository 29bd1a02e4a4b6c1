// Takes the pictures of the maintenance mode for the documentation: a demo plant in a temporary
// program folder, the Supervisor logged in, the schedules page and the task generator grabbed.
//
//   xvfb-run -a msc_screenshot docs/maintenance-schedules.png docs/task-generator.png
#include "msc/ui/TwndMscSchedule.h"
#include "msc/ui/TwndMscTask.h"
#include "tests/msc/ui/screenshot/MaintenanceMode.h"
#include "tests/support/ScreenshotPlant.h"

#include <QTreeWidget>

#include <cstdio>

// Photographs the schedules page and then the task generator's dialog, driven by timers that fire
// while session.run() shows the form. The settings go into the ini before the run, among them the
// task creator's range: seven days from the next Monday, so a Wednesday (3) adds 5 days and a
// Monday a full 7. The first timer opens the page and sets msc, which the second needs in order to
// save the first picture and switch to the tasks page. The last timer is armed before
// btCreateTasks is clicked, because a modal dialog can hold that click until it closes, while
// timers still fire in its event loop. The exit code is 2 without both file names, and 0 only once
// the dialog's picture is saved.
int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: msc_screenshot SCHEDULES.png GENERATOR.png\n");
        return 2;
    }
    ScreenshotSession session(argc, argv, {1200, 720});
    IniFile &ini = session.ini;
    ini.writeString(QStringLiteral("msc.main"), QStringLiteral("alias"), QString());
    ini.writeString(QStringLiteral("msc.hubclient"), QStringLiteral("Port"), QStringLiteral("1"));
    const QDateTime monday(QDate::currentDate().addDays(8 - QDate::currentDate().dayOfWeek()),
                           QTime(0, 0));
    ini.writeDateTime(QStringLiteral("msc.main"), QStringLiteral("taskcreator.dtbeg"), monday);
    ini.writeDateTime(QStringLiteral("msc.main"), QStringLiteral("taskcreator.dtend"),
                      monday.addDays(7));

    int code = 1;
    TwndMainMsc *msc = nullptr;
    session.run([&](TForm1 &form) {
        QTimer::singleShot(1500, &form, [&] {
            msc = OpenMaintenancePage(form, TwndMainMsc::Schedules);
            if (!msc)
                return;
            auto *page = static_cast<TwndMscSchedule *>(msc->page(TwndMainMsc::Schedules));
            page->lvSchedule->setCurrentItem(page->lvSchedule->topLevelItem(3));
        });
        QTimer::singleShot(2200, &form, [&] {
            if (!msc || !form.grab().save(QString::fromLocal8Bit(argv[1]))) {
                form.close();
                return;
            }
            msc->bt[TwndMainMsc::Tasks]->click();
            QTimer::singleShot(700, &form, [&] {
                if (QWidget *generator = QApplication::activeModalWidget()) {
                    code = generator->grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
                    generator->close();
                }
                form.close();
            });
            static_cast<TwndMscTask *>(msc->page(TwndMainMsc::Tasks))->btCreateTasks->click();
        });
    });
    return code;
}
