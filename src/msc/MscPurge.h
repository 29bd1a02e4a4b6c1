#pragma once

#include <QDateTime>

#include <functional>
#include <optional>

class TdmMsc;

// The purge of old tasks and journal records of the settings page.

// Tasks starting and journal rows read before the midnight that begins `day`; nothing when
// either count cannot be read.
struct PurgeCounts {
    qint64 tasks = 0;
    qint64 journal = 0;
};
std::optional<PurgeCounts> CountPurge(TdmMsc &msc, const QDate &day);

// "Будет удалено N задач и M записей журнала. Продолжить?"
QString PurgeQuestion(const PurgeCounts &counts);

// The days the purge walks: from the day after the oldest task's creation (or, with no task, the
// oldest journal row's time) while before `end`.
struct PurgePlan {
    QDateTime first; // invalid: nothing to walk
    QDateTime end;
    int steps = 0; // whole days from first to end
};
PurgePlan PlanPurge(TdmMsc &msc, const QDateTime &end);

// Deletes day by day, tasks by creation time and journal rows by their time, each step up to
// the midnight of its day. `progress` gets "<percent> %" before each step (0 % when the span is
// shorter than a day).
void RunPurge(TdmMsc &msc, const PurgePlan &plan,
              const std::function<void(const QString &)> &progress);
