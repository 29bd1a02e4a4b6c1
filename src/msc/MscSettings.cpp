/*
 * Loads and stores the maintenance mode's settings and the task generator's period in one shared
 * section of an ini file. Each call opens the file anew and keeps nothing afterwards, so the
 * caller holds the values between calls.
 */
#include "msc/MscSettings.h"

#include "base/IniFile.h"

// Each field's current value is passed as the fallback, so the header's defaults apply on a fresh
// object only; on a used one the fallback is whatever it already holds.
void MscSettings::Read(const QString &iniPath) {
    const IniFile ini(iniPath);
    const QString s = QLatin1String(kMscSection);
    Alias = ini.readString(s, QStringLiteral("alias"), Alias);
    Schema = ini.readString(s, QStringLiteral("schema"), Schema);
    Company = ini.readString(s, QStringLiteral("company"), Company);
    LimitListSize = ini.readInteger(s, QStringLiteral("limit_list_size"), LimitListSize);
    ModeAdmin = ini.readBool(s, QStringLiteral("mode_admin"), ModeAdmin);
    ModeInput = ini.readBool(s, QStringLiteral("mode_input"), ModeInput);
}

void MscSettings::Write(const QString &iniPath) const {
    IniFile ini(iniPath);
    const QString s = QLatin1String(kMscSection);
    ini.writeString(s, QStringLiteral("company"), Company);
    ini.writeString(s, QStringLiteral("alias"), Alias);
    ini.writeString(s, QStringLiteral("schema"), Schema);
    ini.writeInteger(s, QStringLiteral("limit_list_size"), LimitListSize);
    ini.writeBool(s, QStringLiteral("mode_admin"), ModeAdmin);
    ini.writeBool(s, QStringLiteral("mode_input"), ModeInput);
}

GeneratorPeriod ReadGeneratorPeriod(const QString &iniPath, const QDateTime &now) {
    const IniFile ini(iniPath);
    const QString s = QLatin1String(kMscSection);
    // Each key falls back on its own. With `now` at 01.03.2024 10:00 and neither key readable, the
    // period runs to 02.03.2024 10:00.
    return {ini.readDateTime(s, QStringLiteral("taskcreator.dtbeg"), now),
            ini.readDateTime(s, QStringLiteral("taskcreator.dtend"), now.addDays(1))};
}

void WriteGeneratorPeriod(const QString &iniPath, const GeneratorPeriod &period) {
    IniFile ini(iniPath);
    const QString s = QLatin1String(kMscSection);
    ini.writeDateTime(s, QStringLiteral("taskcreator.dtbeg"), period.begin);
    ini.writeDateTime(s, QStringLiteral("taskcreator.dtend"), period.end);
}
