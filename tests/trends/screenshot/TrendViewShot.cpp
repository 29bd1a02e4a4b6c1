// Takes the documentation's picture of the "Графики" mode: the demo plant with its trends in a
// temporary program folder, the Supervisor logged in, a demo trend selected, the window grabbed.
//
//   xvfb-run -a trend_screenshot docs/trend-view.png
#include "app/globals.h"
#include "base/IniFile.h"
#include "db/DataMod.h"
#include "tests/support/ScreenshotPlant.h"
#include "trends/DemoTrends.h"
#include "trends/ui/TrendViewForm.h"
#include "uikit/WindowDialogs.h"

#include <QTreeWidget>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: trend_screenshot FILE.png\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("GRAVOLT_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    FixDecimalPoint();
    Dialogs::install(std::make_unique<WindowDialogs>());

    const fb::ConnectParams plant = CreateScreenshotPlant(home);
    {
        fb::Database db;
        db.attach(plant);
        InstallDemoTrends(db);
    }
    IniFile ini(home.filePath(QStringLiteral("gravolt.ini")));
    ini.writeString(QStringLiteral("Main"), QStringLiteral("DBName"), plant.database);
    ini.writeInteger(QStringLiteral("MainWin"), QStringLiteral("Width"), 1200);
    ini.writeInteger(QStringLiteral("MainWin"), QStringLiteral("Height"), 760);
    ini.writeInteger(QStringLiteral("MainWin"), QStringLiteral("treeTrendWidth"), 280);

    TForm1 form({});
    Tdm dataModule;
    setDm(&dataModule);
    form.show();

    LogInAsSupervisorSoon(form);
    QTimer::singleShot(1200, &form, [&form] {
        form.modeAction(Mode::Trends)->trigger();
        auto *view = dynamic_cast<TTrendViewForm *>(form.view(Mode::Trends));
        const auto found = view->treeTrd->findItems(QStringLiteral("Производительность линии 1"),
                                                    Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty())
            view->treeTrd->setCurrentItem(found.first());
    });
    int code = 1;
    QTimer::singleShot(2500, &form, [&] {
        code = form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
        form.close();
    });
    app.exec();
    setDm(nullptr);
    return code;
}
