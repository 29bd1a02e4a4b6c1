// Takes the picture of the main window for the documentation: a demo plant in a temporary
// program folder, the Supervisor logged in through the login dialog, the window grabbed.
//
//   xvfb-run -a app_screenshot docs/main-window.png [style number]
#include "tests/support/ScreenshotPlant.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: app_screenshot FILE.png [STYLE]\n");
        return 2;
    }
    ScreenshotSession session(argc, argv, {1100, 700});
    session.ini.writeInteger(QStringLiteral("MainWin"), QStringLiteral("StyleNumber"),
                             argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0);
    int code = 1;
    session.run([&](TForm1 &form) {
        QTimer::singleShot(1500, &form, [&] {
            code = form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
            form.close();
        });
    });
    return code;
}
