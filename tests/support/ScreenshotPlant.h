#pragma once

// What the screenshot tools share: the demo plant in their temporary program folder, the
// settings file naming it, and the main window with the Supervisor logged in through the real
// login dialog.
#include "app/globals.h"
#include "app/ui/UserLogin.h"
#include "app/ui/main.h"
#include "base/IniFile.h"
#include "db/DataMod.h"
#include "db/Fb.h"
#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"
#include "uikit/WindowDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QPushButton>
#include <QSize>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

// A demo plant database with two days of data in home.
inline fb::ConnectParams CreateScreenshotPlant(const QTemporaryDir &home) {
    fb::ConnectParams plant;
    plant.database = home.filePath(QStringLiteral("plant.fdb"));
    CreatePlantDatabase(plant);
    fb::Database db;
    db.attach(plant);
    FillDemoPlant(db, QDateTime::currentDateTime(), 2);
    return plant;
}

// Triggers "Войти" shortly after the window is shown and answers the login dialog.
inline void LogInAsSupervisorSoon(TForm1 &form) {
    auto *login = new QTimer(&form);
    QObject::connect(login, &QTimer::timeout, login, [login] {
        if (auto *dialog = qobject_cast<TUserLoginForm *>(QApplication::activeModalWidget())) {
            login->stop();
            dialog->cbUser->setCurrentIndex(dialog->cbUser->findText(QStringLiteral("Supervisor")));
            dialog->btOk->click();
        }
    });
    login->start(20);
    QTimer::singleShot(300, &form, [&form] { form.acConnect->trigger(); });
}

// A temporary program folder, set before the application starts; the data client's settings
// live there too, so a tool never reads the user's own.
class ScreenshotHome : public QTemporaryDir {
  public:
    ScreenshotHome() {
        qputenv("GRAVOLT_HOME", path().toUtf8());
        qputenv("XDG_CONFIG_HOME", path().toUtf8());
    }
};

// The application of a screenshot tool: the windowed Dialogs, the demo plant in the program
// folder and the settings file naming it with the main window's size.
class ScreenshotSession {
  public:
    ScreenshotSession(int &argc, char **argv, QSize window)
        : app(argc, argv), ini(home.filePath(QStringLiteral("gravolt.ini"))) {
        FixDecimalPoint();
        Dialogs::install(std::make_unique<WindowDialogs>());
        plant = CreateScreenshotPlant(home);
        ini.writeString(QStringLiteral("Main"), QStringLiteral("DBName"), plant.database);
        ini.writeInteger(QStringLiteral("MainWin"), QStringLiteral("Width"), window.width());
        ini.writeInteger(QStringLiteral("MainWin"), QStringLiteral("Height"), window.height());
    }

    // Shows the main window, has the Supervisor log in, lets script schedule its pictures on
    // the window and runs until the window closes.
    void run(const std::function<void(TForm1 &form)> &script) {
        TForm1 form({});
        Tdm dataModule;
        setDm(&dataModule);
        form.show();
        LogInAsSupervisorSoon(form);
        script(form);
        app.exec();
        setDm(nullptr);
    }

    ScreenshotHome home;
    QApplication app;
    IniFile ini;
    fb::ConnectParams plant;
};
