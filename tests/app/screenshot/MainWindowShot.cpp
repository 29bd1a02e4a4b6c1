// Takes the picture of the main window for the documentation: a demo plant in a temporary
// program folder, the Supervisor logged in through the login dialog, the window grabbed.
//
//   xvfb-run -a app_screenshot docs/main-window.png [style number]
#include "app/globals.h"
#include "app/ui/UserLogin.h"
#include "app/ui/main.h"
#include "base/IniFile.h"
#include "db/DataMod.h"
#include "db/Fb.h"
#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"
#include "tests/support/ScreenshotPlant.h"
#include "uikit/WindowDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: app_screenshot FILE.png [STYLE]\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("GRAVOLT_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    FixDecimalPoint();
    Dialogs::install(std::make_unique<WindowDialogs>());

    const fb::ConnectParams plant = CreateScreenshotPlant(home);
    IniFile ini(home.filePath(QStringLiteral("gravolt.ini")));
    ini.writeString(QStringLiteral("Main"), QStringLiteral("DBName"), plant.database);
    ini.writeInteger(QStringLiteral("MainWin"), QStringLiteral("Width"), 1100);
    ini.writeInteger(QStringLiteral("MainWin"), QStringLiteral("Height"), 700);
    ini.writeInteger(QStringLiteral("MainWin"), QStringLiteral("StyleNumber"),
                     argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0);

    TForm1 form({});
    Tdm dataModule;
    setDm(&dataModule);
    form.show();

    LogInAsSupervisorSoon(form);
    int code = 1;
    QTimer::singleShot(1500, &form, [&] {
        code = form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
        form.close();
    });
    app.exec();
    setDm(nullptr);
    return code;
}
