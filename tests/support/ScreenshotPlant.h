#pragma once

// What the screenshot tools share: the demo plant in their temporary program folder, and the
// Supervisor logged in through the real login dialog.
#include "app/ui/UserLogin.h"
#include "app/ui/main.h"
#include "db/Fb.h"
#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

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
