// Takes the pictures of the two live modes for the documentation: a demo plant in a temporary
// program folder, plantsim serving its modules over Telqo on 127.0.0.1, the Supervisor logged
// in, a Vantor doser started from the control view, the windows grabbed.
//
//   xvfb-run -a live_screenshot docs/control-modules.png docs/dynamic-graphs.png [SECONDS]
#include "app/globals.h"
#include "app/ui/UserLogin.h"
#include "app/ui/main.h"
#include "base/IniFile.h"
#include "ctrlmodules/ui/CtrlModulesForm.h"
#include "dataclient/DataClientGlobal.h"
#include "db/DataMod.h"
#include "db/Fb.h"
#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"
#include "plantsim/Plant.h"
#include "plantsim/PlantDatabase.h"
#include "plantsim/TelqoServer.h"
#include "tests/support/ScreenshotPlant.h"
#include "uikit/WindowDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: live_screenshot CTRL.png DYNGRAF.png [SECONDS]\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("GRAVOLT_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8()); // the data client's settings file
    QApplication app(argc, argv);
    FixDecimalPoint();
    Dialogs::install(std::make_unique<WindowDialogs>());
    const int seconds = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 40;

    const fb::ConnectParams plant = CreateScreenshotPlant(home);

    TagStore store;
    ServerFaults faults;
    Plant simulated(store);
    for (const Plant::Module &m : ModulesFromDatabase(plant))
        simulated.AddModule(m);
    simulated.Run(200);
    TelqoServer telqo(store, faults, QStringLiteral("127.0.0.1"), 0);
    telqo.Start();

    IniFile ini(home.filePath(QStringLiteral("gravolt.ini")));
    ini.writeString(QStringLiteral("Main"), QStringLiteral("DBName"), plant.database);
    ini.writeInteger(QStringLiteral("MainWin"), QStringLiteral("Width"), 1100);
    ini.writeInteger(QStringLiteral("MainWin"), QStringLiteral("Height"), 640);
    IniFile client(DataClientSettingsFile(QStringLiteral("gravolt.ini")));
    const QString section = QString::fromLatin1(kDataClientSection);
    client.writeInteger(section, QStringLiteral("DataClientProtocol"), 2);
    client.writeString(section, QStringLiteral("tlcl_host"), QStringLiteral("127.0.0.1"));
    client.writeInteger(section, QStringLiteral("tlcl_port"), telqo.Port());
    client.writeInteger(section, QStringLiteral("tlcl_period"), 200);

    TForm1 form({});
    Tdm dataModule;
    setDm(&dataModule);
    form.show();

    LogInAsSupervisorSoon(form);

    // Start two dosers and give one a task, then watch the first.
    auto *ctrl = static_cast<TfrmCtrlModules *>(form.view(Mode::CtrlModules));
    const auto select = [&](const QString &text) {
        const auto items =
            ctrl->treeModules->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        if (!items.isEmpty())
            ctrl->treeModules->setCurrentItem(items.first());
    };
    QTimer::singleShot(2000, &form, [&] {
        form.modeAction(Mode::CtrlModules)->trigger();
        select(QStringLiteral("Дозатор премиксов"));
        ctrl->btStartClick();
        select(QStringLiteral("Дозатор компонентов"));
        ctrl->btStartClick();
        if (ctrl->Current())
            ctrl->Current()->SetTask(900000);
    });
    int code = 0;
    QTimer::singleShot(2000 + 6000, &form, [&] {
        if (!form.grab().save(QString::fromLocal8Bit(argv[1])))
            code = 1;
        form.modeAction(Mode::DynGraf)->trigger();
    });
    QTimer::singleShot(2000 + 6000 + seconds * 1000, &form, [&] {
        if (!form.grab().save(QString::fromLocal8Bit(argv[2])))
            code = 1;
        form.close();
    });
    app.exec();
    setDm(nullptr);
    return code;
}
