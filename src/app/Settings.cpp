/*
 * Maps two sections of an ini file to plain structs and back: the window's settings in MainWin,
 * database and quick login data in Main. Reading starts from a struct holding the defaults and
 * passes them as fallbacks, so a missing key leaves its default. Passwords go through
 * ProtectSecret on writing and UnprotectSecret on reading.
 */
#include "app/Settings.h"

#include "base/IniFile.h"
#include "base/SecretBox.h"

#include <algorithm>

namespace {

const QString MainWin = QStringLiteral("MainWin");
const QString Main = QStringLiteral("Main");

// def covers only a missing key. A value that is present but cannot be unprotected gives an empty
// string instead, so a damaged password does not turn into the default one.
QString readSecret(const IniFile &ini, const QString &key, const QString &def) {
    if (!ini.valueExists(Main, key))
        return def;
    return UnprotectSecret(ini.readString(Main, key)).value_or(QString());
}

} // namespace

MainWinSettings ReadMainWinSettings(const IniFile &ini) {
    MainWinSettings s;
    s.Left = ini.readInteger(MainWin, QStringLiteral("Left"), s.Left);
    s.Top = ini.readInteger(MainWin, QStringLiteral("Top"), s.Top);
    // The minimum also lifts the defaults: with no keys stored, 624 by 453 becomes 640 by 480.
    s.Width = std::max(ini.readInteger(MainWin, QStringLiteral("Width"), s.Width), MinStartWidth);
    s.Height =
        std::max(ini.readInteger(MainWin, QStringLiteral("Height"), s.Height), MinStartHeight);
    s.Caption = ini.readString(MainWin, QStringLiteral("Caption"), s.Caption);
    s.StyleNumber = ini.readInteger(MainWin, QStringLiteral("StyleNumber"), s.StyleNumber);
    // The pointers let one loop serve three fields: *width is first the fallback and then takes
    // the result, so a stored 5 becomes 20.
    for (auto [key, width] : {std::pair{QStringLiteral("treeRepWidth"), &s.treeRepWidth},
                              std::pair{QStringLiteral("treeTrendWidth"), &s.treeTrendWidth},
                              std::pair{QStringLiteral("treeInpWidth"), &s.treeInpWidth}})
        *width = std::max(ini.readInteger(MainWin, key, *width), MinTreeWidth);
    // A missing key counts as 1, which allows the change; 0 and negative numbers both forbid it.
    s.CanChangeSize = ini.readInteger(MainWin, QStringLiteral("CanChangeSize"), 1) > 0;
    s.CanMoveForm = ini.readInteger(MainWin, QStringLiteral("CanMoveForm"), 1) > 0;
    return s;
}

void WriteMainWinSettings(IniFile &ini, const MainWinSettings &values) {
    // What the user may not change is left out, so the size or position already in the file
    // survives.
    if (values.CanChangeSize) {
        ini.writeInteger(MainWin, QStringLiteral("Width"), values.Width);
        ini.writeInteger(MainWin, QStringLiteral("Height"), values.Height);
    }
    if (values.CanMoveForm) {
        ini.writeInteger(MainWin, QStringLiteral("Left"), values.Left);
        ini.writeInteger(MainWin, QStringLiteral("Top"), values.Top);
    }
    ini.writeInteger(MainWin, QStringLiteral("treeRepWidth"), values.treeRepWidth);
    ini.writeInteger(MainWin, QStringLiteral("treeTrendWidth"), values.treeTrendWidth);
    ini.writeInteger(MainWin, QStringLiteral("treeInpWidth"), values.treeInpWidth);
    ini.writeInteger(MainWin, QStringLiteral("StyleNumber"), values.StyleNumber);
}

QPoint ReadStoredPosition(const IniFile &ini) {
    // The same defaults as in ReadMainWinSettings, so without stored keys both give 6, 4.
    const MainWinSettings defaults;
    return {ini.readInteger(MainWin, QStringLiteral("Left"), defaults.Left),
            ini.readInteger(MainWin, QStringLiteral("Top"), defaults.Top)};
}

ConnectionSettings ReadConnectionSettings(const IniFile &ini) {
    ConnectionSettings s;
    s.DBName = ini.readString(Main, QStringLiteral("DBName"), s.DBName);
    s.DBUser = ini.readString(Main, QStringLiteral("DBUser"), s.DBUser);
    s.DBPass = readSecret(ini, QStringLiteral("DBPass"), DefaultDatabasePassword());
    s.DBLibraryName = ini.readString(Main, QStringLiteral("DBLibraryName"), s.DBLibraryName);
    s.FastConnectEnable =
        ini.readBool(Main, QStringLiteral("FastConnectEnable"), s.FastConnectEnable);
    s.FastConnectUser = ini.readString(Main, QStringLiteral("FastConnectUser"), s.FastConnectUser);
    s.FastConnectIdUser =
        ini.readInteger(Main, QStringLiteral("FastConnectIdUser"), s.FastConnectIdUser);
    s.FastConnectPsw = readSecret(ini, QStringLiteral("FastConnectPsw"), QString());
    return s;
}

// Both passwords are protected before they reach the file and readSecret undoes it, so the two
// sides must change together.
void WriteConnectionSettings(IniFile &ini, const ConnectionSettings &values) {
    ini.writeString(Main, QStringLiteral("DBName"), values.DBName);
    ini.writeString(Main, QStringLiteral("DBUser"), values.DBUser);
    ini.writeString(Main, QStringLiteral("DBPass"), ProtectSecret(values.DBPass));
    ini.writeString(Main, QStringLiteral("DBLibraryName"), values.DBLibraryName);
    ini.writeBool(Main, QStringLiteral("FastConnectEnable"), values.FastConnectEnable);
    ini.writeString(Main, QStringLiteral("FastConnectUser"), values.FastConnectUser);
    ini.writeInteger(Main, QStringLiteral("FastConnectIdUser"), values.FastConnectIdUser);
    ini.writeString(Main, QStringLiteral("FastConnectPsw"), ProtectSecret(values.FastConnectPsw));
}
