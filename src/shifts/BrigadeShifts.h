#pragma once

#include "db/DataSet.h"

namespace fb {
class Database;
}

// "Настройка бригад": one row per distinct recorded period of STAT over all modules (start,
// end, PERTYPE modulo 10 — the shift number of shift rows — and brigade). Changing a row's
// brigade sets IDBRIG of every STAT row with exactly that start and end, of every module and
// period kind, committed at once. Rows are neither inserted nor deleted.
class BrigadeShifts {
  public:
    explicit BrigadeShifts(fb::Database &db);

    DataSet &assignments() { return assignments_; }

    // The row a user comes to assign: the latest-starting period that holds `now` (the shift in
    // progress rather than its day or month), else the last one begun before it; -1 when none
    // has begun. The rows reach back as far as the statistics do.
    int currentPeriodRow(const QDateTime &now) const;

  private:
    DataSet assignments_;
};

// "Описания простоев": the idle periods of one module starting within a day (from its
// midnight up to and including the next), of which only COMMENT is written, committed at once.
struct IdleModule {
    int idm = 0;
    QString descr; // empty when the module has no MODULES row
};

class IdleComments {
  public:
    explicit IdleComments(fb::Database &db);

    // The modules with idle records, in query order. Throws Error.
    QList<IdleModule> loadModules();

    // Reopens the comments of idm (0: none) for the day. Throws Error.
    void show(int idm, const QDate &day);

    DataSet &comments() { return comments_; }

  private:
    fb::Database &db_;
    DataSet comments_;
};
