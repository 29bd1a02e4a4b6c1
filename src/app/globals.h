#pragma once

#include <QString>
#include <QStringList>

// The database and fast-login settings of section Main; the passwords are held in clear only
// in memory, the settings file keeps them protected.
struct ConnectionSettings {
    QString DBName;
    QString DBUser = QStringLiteral("SYSDBA");
    QString DBPass;
    QString DBLibraryName = QStringLiteral("gds32.dll");
    bool FastConnectEnable = false;
    QString FastConnectUser;
    int FastConnectIdUser = 0;
    QString FastConnectPsw;
};

// Process-wide values read by many parts of the program.
struct Globals {
    QString IniFileName = QStringLiteral("gravolt.ini");
    bool CanChangeSize = true;
    bool CanMoveForm = true;
    int StyleNumber = 0;
    ConnectionSettings connection;
};

Globals &globals();

// The product title: the application title and the default window caption.
QString ProductTitle();

// The installation's database password used when the settings file names none; a build setting.
QString DefaultDatabasePassword();

// The first argument, trimmed, names the settings file when it is not blank.
void TakeIniFileNameFromArguments(const QStringList &arguments);

// ProgramFolder + IniFileName: the settings file of the program (an absolute name stays as is).
QString IniFilePath();

// Numbers are written and read with "." whatever the user's locale; called once at start-up,
// after the application object exists (it adopts the environment's locale when created).
void FixDecimalPoint();
