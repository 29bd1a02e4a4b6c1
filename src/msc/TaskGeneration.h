#pragma once

#include "msc/MscList.h"
#include "msc/Timetable.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <compare>
#include <optional>
#include <vector>

class TdmMsc;

struct MscPerson {
    int id = 0;
    QString name;
};

// One schedule at one reader (a reader bound directly or a member of a bound reader group),
// with the persons of the schedule.
struct ScheduleReaderRow {
    int scheduleId = 0;
    int readerId = 0;
    QString descr;
    QString readerName;
    QString timetable;
    QList<TimetableEntry> entries; // the timetable read once
    int duration = 0;
    int expire = 0;
    QList<MscPerson> persons;
};

struct ExpansionOptions {
    MscFilter reader;
    MscFilter person;
    bool autotaskOnly = false; // only schedules with autotask = 1
    int limit = 0;             // most rows of each list, as the window's lists; 0: no limit
};

// The schedules (not deleted) at their readers, each (schedule, reader) pair once, ordered by
// schedule id and reader name; the filters restrict the schedules as the schedules page does.
// Each row gets the persons of its schedule (bound directly or through a group). An empty list
// when the queries fail.
QList<ScheduleReaderRow> ExpandSchedules(TdmMsc &msc, const ExpansionOptions &options);

// A task's slot: schedule, reader and start to the second.
struct TaskKey {
    int schedule = 0;
    int reader = 0;
    qint64 start = 0; // seconds since the epoch of the wall-clock time, as UTC
    auto operator<=>(const TaskKey &) const = default;
};
TaskKey MakeTaskKey(int schedule, int reader, const QDateTime &start);
// "12 7 2016.07.11 08:00:00"
QString TaskKeyText(const TaskKey &key);

// The keys of every task (any status) whose start lies in [begin, end), sorted. Empty when the
// query fails.
std::vector<TaskKey> ReadExistingKeys(TdmMsc &msc, const QDateTime &begin, const QDateTime &end);

// A task that could be created.
struct TaskCandidate {
    int scheduleId = 0;
    int readerId = 0;
    QString readerName;
    QString descr;
    QDateTime start;
    int duration = 0;
    int expire = 0;
    QList<MscPerson> persons;
    bool checked = true;
    bool visited = false;
    TaskKey key() const { return MakeTaskKey(scheduleId, readerId, start); }
};

// "id=name;id=name" of the candidate's hidden persons cell.
QString PersonsText(const QList<MscPerson> &persons);

// The start of a generation: a period that began in the past starts now.
QDateTime GenerationBegin(const QDateTime &begin, const QDateTime &now);

// Regenerates `candidates` for [begin, end): every due time of every row not yet a task. Rows
// already listed for a produced slot stay as they are (check box and edits kept); rows no slot
// produced go; new slots are appended checked. With a single reader (not a group) as the
// filter, rows of other readers produce nothing. Sorted by start, reader name and description.
// Slots left out because a task exists are added to `existingHits` when given.
void GenerateCandidates(QList<TaskCandidate> &candidates, const QList<ScheduleReaderRow> &rows,
                        const std::vector<TaskKey> &existing, const QDateTime &begin,
                        const QDateTime &end, const MscFilter &readerFilter,
                        std::vector<TaskKey> *existingHits = nullptr);

enum class CreateOutcome { Created, Exists, Skipped, Past, Failed };

// Why the candidate would not be created (Skipped, Past or Exists, in that order of checks),
// or nothing when it would.
std::optional<CreateOutcome> CreationRefusal(const TaskCandidate &candidate,
                                             const std::vector<TaskKey> &existing,
                                             const QDateTime &now);

// Creates the candidate's task with status 0 and its persons in one transaction, unless it is
// not checked or has no person (Skipped), starts before `now` (Past) or its slot is among
// `existing` (Exists). Failed: the database refused it; nothing was written.
CreateOutcome CreateTask(TdmMsc &msc, const TaskCandidate &candidate,
                         const std::vector<TaskKey> &existing, const QDateTime &now);
