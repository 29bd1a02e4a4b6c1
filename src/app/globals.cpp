/*
 * Holds the single Globals object the program shares, with helpers that read or set it and fix
 * number formatting.
 */
#include "app/globals.h"

#include "base/ProgramFolder.h"

#include <QLocale>

#include <clocale>

Globals &globals() {
    static Globals values;
    return values;
}

QString ProductTitle() { return QStringLiteral("Gravolt"); }

QString DefaultDatabasePassword() { return QStringLiteral(GRAVOLT_DEFAULT_DB_PASSWORD); }

void TakeIniFileNameFromArguments(const QStringList &arguments) {
    if (arguments.isEmpty())
        return;
    const QString name = arguments.first().trimmed();
    if (!name.isEmpty())
        globals().IniFileName = name;
}

QString IniFilePath() { return ProgramPath(globals().IniFileName); }

// setlocale covers the C library and the default QLocale covers Qt, so both are set; 1234567
// prints without group separators.
void FixDecimalPoint() {
    std::setlocale(LC_NUMERIC, "C");
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(c);
}
