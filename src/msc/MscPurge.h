#pragma once

#include <QDateTime>

#include <functional>
#include <optional>

class TdmMsc;

// The purge of old tasks and journal records of the settings page: the tasks that start and the
// journal rows read before the midnight that begins the chosen day.

struct PurgeCounts {
    qint64 tasks = 0;
    qint64 journal = 0;
    bool operator==(const PurgeCounts &) const = default;
};
// Nothing when either count cannot be read.
std::optional<PurgeCounts> CountPurge(TdmMsc &msc, const QDate &day);

// "Будет удалено N задач и M записей журнала. Продолжить?"
QString PurgeQuestion(const PurgeCounts &counts);

// Deletes what CountPurge counted for `day`, by the same conditions, in one transaction. It
// walks up to the bound a midnight at a time from the oldest row, `progress` getting
// "<percent> %" before each step, and commits only when exactly the announced rows went;
// otherwise nothing is deleted and the user is told. True when committed.
bool RunPurge(TdmMsc &msc, const QDate &day, const PurgeCounts &announced,
              const std::function<void(const QString &)> &progress);
