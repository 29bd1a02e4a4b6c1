// Takes the documentation's pictures of the "Графики" mode: the demo plant with its trends in a
// temporary program folder, the Supervisor logged in, a demo trend selected, the window grabbed.
//
//   xvfb-run -a trend_screenshot docs/trend-view.png
//
// With --live, plantsim collects into the plant meanwhile and the weight counters trend, on line
// with a 5-second update, is taken twice a minute apart. Both processes open the database file,
// so the embedded engine must run in its Classic mode (FIREBIRD naming a root that says so):
//
//   xvfb-run -a trend_screenshot --live build/bin/plantsim FIRST.png SECOND.png
#include "app/globals.h"
#include "base/IniFile.h"
#include "db/DataMod.h"
#include "params/ParamStateFile.h"
#include "tests/support/ScreenshotPlant.h"
#include "trends/DemoTrends.h"
#include "trends/ui/TrendViewForm.h"
#include "uikit/WindowDialogs.h"

#include <QDir>
#include <QProcess>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Opens the trend on line over its last quarter of an hour, updated every five seconds, as a
// user who set it so would find it.
void PresetLive(fb::Database &db, const QString &trend) {
    fb::Transaction trn(db);
    trn.start();
    fb::Statement q(trn);
    const int idtrd =
        q.scalar(QStringLiteral("SELECT IDTRD FROM TRENDS WHERE NAME = ?"), {trend}).toInt();
    trn.commit();
    const QString file = ParamStateFileName(idtrd);
    QDir().mkpath(QFileInfo(file).path());
    IniFile state(file);
    state.writeBool(QStringLiteral("TREND_NAVIGATOR"), QStringLiteral("DT_Online"), true);
    state.writeFloat(QStringLiteral("TREND_NAVIGATOR"), QStringLiteral("DT_delta"), 15.0 / 1440);
    state.writeInteger(QStringLiteral("UPDATE"), QStringLiteral("UPD"), 5000);
}

} // namespace

int main(int argc, char **argv) {
    const bool live = argc == 5 && qstrcmp(argv[1], "--live") == 0;
    if (argc != 2 && !live) {
        std::fprintf(stderr, "usage: trend_screenshot FILE.png\n"
                             "       trend_screenshot --live PLANTSIM FIRST.png SECOND.png\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("GRAVOLT_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    FixDecimalPoint();
    Dialogs::install(std::make_unique<WindowDialogs>());

    const QString trend = live ? QStringLiteral("Демо\\Приемка\\Счетчики")
                               : QStringLiteral("Демо\\Производительность линии 1");
    const fb::ConnectParams plant = CreateScreenshotPlant(home);
    {
        fb::Database db;
        db.attach(plant);
        InstallDemoTrends(db);
        if (live)
            PresetLive(db, trend);
    }
    QProcess plantsim;
    if (live) {
        plantsim.setProcessChannelMode(QProcess::ForwardedChannels);
        plantsim.start(QString::fromLocal8Bit(argv[2]),
                       {QStringLiteral("--db"), plant.database, QStringLiteral("--hub-port"),
                        QStringLiteral("0"), QStringLiteral("--telqo-port"), QStringLiteral("0")});
        if (!plantsim.waitForStarted())
            return 1;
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
    QTimer::singleShot(1200, &form, [&form, trend] {
        form.modeAction(Mode::Trends)->trigger();
        auto *view = dynamic_cast<TTrendViewForm *>(form.view(Mode::Trends));
        const auto found = view->treeTrd->findItems(trend.section(u'\\', -1),
                                                    Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty())
            view->treeTrd->setCurrentItem(found.first());
    });
    int code = 1;
    const auto shoot = [&](const char *file, bool last) {
        code = form.grab().save(QString::fromLocal8Bit(file)) ? 0 : 1;
        if (last)
            form.close();
    };
    if (live) {
        QTimer::singleShot(8000, &form, [&] { shoot(argv[3], false); });
        QTimer::singleShot(68000, &form, [&] { shoot(argv[4], true); });
    } else {
        QTimer::singleShot(2500, &form, [&] { shoot(argv[1], true); });
    }
    app.exec();
    setDm(nullptr);
    if (live) {
        plantsim.terminate();
        plantsim.waitForFinished();
    }
    return code;
}
