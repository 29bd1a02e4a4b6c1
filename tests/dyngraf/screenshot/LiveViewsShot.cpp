// Takes the pictures of the two live modes for the documentation: a demo plant in a temporary
// program folder, plantsim serving its modules over Telqo on 127.0.0.1, the Supervisor logged
// in, a Vantor doser started from the control view, the windows grabbed.
//
//   xvfb-run -a live_screenshot docs/control-modules.png docs/dynamic-graphs.png [SECONDS]
#include "ctrlmodules/ui/CtrlModulesForm.h"
#include "dataclient/DataClientGlobal.h"
#include "plantsim/TelqoServer.h"
#include "tests/support/ScreenshotPlant.h"
#include "tests/support/SimulatedPlant.h"

#include <QTreeWidget>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: live_screenshot CTRL.png DYNGRAF.png [SECONDS]\n");
        return 2;
    }
    ScreenshotSession session(argc, argv, {1100, 640});
    const int seconds = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 40;
    const fb::ConnectParams &plant = session.plant;

    SimulatedPlant simulated(plant);
    TelqoServer telqo(simulated.store, simulated.faults, QStringLiteral("127.0.0.1"), 0);
    telqo.Start();

    IniFile client(DataClientSettingsFile(QStringLiteral("gravolt.ini")));
    const QString section = QString::fromLatin1(kDataClientSection);
    client.writeInteger(section, QStringLiteral("DataClientProtocol"), 2);
    client.writeString(section, QStringLiteral("tlcl_host"), QStringLiteral("127.0.0.1"));
    client.writeInteger(section, QStringLiteral("tlcl_port"), telqo.Port());
    client.writeInteger(section, QStringLiteral("tlcl_period"), 200);

    int code = 0;
    session.run([&](TForm1 &form) {
        // Start two dosers and give one a task, then watch the first.
        QTimer::singleShot(2000, &form, [&] {
            auto *ctrl = static_cast<TfrmCtrlModules *>(form.view(Mode::CtrlModules));
            const auto select = [&](const QString &text) {
                const auto items =
                    ctrl->treeModules->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
                if (!items.isEmpty())
                    ctrl->treeModules->setCurrentItem(items.first());
            };
            form.modeAction(Mode::CtrlModules)->trigger();
            select(QStringLiteral("Дозатор премиксов"));
            ctrl->btStartClick();
            select(QStringLiteral("Дозатор компонентов"));
            ctrl->btStartClick();
            if (ctrl->Current())
                ctrl->Current()->SetTask(900000);
        });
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
    });
    return code;
}
