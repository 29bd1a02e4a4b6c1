#pragma once

#include <QDateTime>
#include <QString>

namespace fb {
class Transaction;
}

// Readers, persons, cards, schedules with timetables, the tasks of the last week and the next
// day, and the journal of card readings that closed them, in the maintenance schema `prefix`.
void FillDemoMaintenance(fb::Transaction &trn, const QDateTime &now, const QString &prefix);
