// Takes the pictures of the main window on a 1024-pixel screen for the documentation: the
// Supervisor's toolbars, then the maintenance mode in the same window. Prints the window's width
// after each, which the mode must leave as it was.
//
//   xvfb-run -a narrow_screenshot docs/main-window-1024.png docs/maintenance-1024.png
#include "tests/msc/ui/screenshot/MaintenanceMode.h"
#include "tests/support/ScreenshotPlant.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: narrow_screenshot MAIN.png MAINTENANCE.png\n");
        return 2;
    }
    ScreenshotSession session(argc, argv, {1024, 700});
    session.ini.writeString(QStringLiteral("msc.main"), QStringLiteral("alias"), QString());
    session.ini.writeString(QStringLiteral("msc.hubclient"), QStringLiteral("Port"),
                            QStringLiteral("1"));
    int code = 1;
    session.run([&](TForm1 &form) {
        QTimer::singleShot(1500, &form, [&] {
            std::fprintf(stderr, "main window %d px\n", form.width());
            if (!form.grab().save(QString::fromLocal8Bit(argv[1])) ||
                !OpenMaintenancePage(form, TwndMainMsc::Tasks)) {
                form.close();
                return;
            }
            QTimer::singleShot(700, &form, [&] {
                std::fprintf(stderr, "maintenance %d px\n", form.width());
                code = form.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
                form.modeAction(Mode::Reports)->trigger();
                QTimer::singleShot(300, &form, [&] {
                    std::fprintf(stderr, "after the mode %d px\n", form.width());
                    form.close();
                });
            });
        });
    });
    return code;
}
