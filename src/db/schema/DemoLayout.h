#pragma once

#include <QDate>
#include <QString>

#include <vector>

// The demo plant's equipment and shift schedules, shared by its configuration and its statistics.

struct DemoShift {
    int id = 0;
    int number;  // SMENANUM
    int timeBeg; // hhmm
    int timeEnd; // hhmm, the shift's last minute
};

struct DemoSchedule {
    int id = 0;
    QString name;
    std::vector<DemoShift> shifts;
};

struct DemoModule {
    int id = 0;
    int typeId = 0;
    QString name;  // the data server's name, up to 16 characters
    QString descr; // up to 32 characters; "\" makes folders in the trees
    int scheduleId = 0;
    double wmul = 1; // grams per stored unit
    QString server;
    bool enabled = true;
    QString dime;
    double wnorm = 0;
    double kgPerHour = 0;  // typical output; 0 for modules without statistics
    double kgPerBatch = 1; // typical weighing, for the counts
};

const std::vector<DemoSchedule> &DemoSchedules();
const std::vector<DemoModule> &DemoModules();
const DemoSchedule &DemoScheduleById(int id);

// The product a module works on at a date (products change week by week) and the brigade of a
// shift (the plant's crews rotate through the shifts).
int DemoProduct(const DemoModule &m, const QDate &date);
int DemoBrigade(const QDate &date, int shiftNumber, int shiftsPerDay);
