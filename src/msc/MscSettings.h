#pragma once

#include <QDateTime>
#include <QString>

// The settings of the maintenance mode, section "msc.main" of the program's settings file.
struct MscSettings {
    QString Alias = QStringLiteral("msc"); // extra database of the schema; empty: the main one
    QString Schema = QStringLiteral("msc");
    QString Company;
    int LimitListSize = 1000;
    bool ModeAdmin = true;
    bool ModeInput = true;
    bool ReportDesign = false; // not stored: off at every start

    void Read(const QString &iniPath);
    // Throws Error when the file cannot be written.
    void Write(const QString &iniPath) const;
};

inline constexpr const char *kMscSection = "msc.main";
inline constexpr const char *kMscHubSection = "msc.hubclient";

// The task generator's period, keys "taskcreator.dtbeg" and "taskcreator.dtend"; a text that
// cannot be read gives the default (now, and now + 1 day).
struct GeneratorPeriod {
    QDateTime begin, end;
};
GeneratorPeriod ReadGeneratorPeriod(const QString &iniPath, const QDateTime &now);
void WriteGeneratorPeriod(const QString &iniPath, const GeneratorPeriod &period);
