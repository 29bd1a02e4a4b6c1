#pragma once

#include "msc/MscList.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class TdmMsc;

// The tasks and journal pages without their widgets: queries, texts and the task changes.

enum TaskStatus {
    TaskOpen = 0,
    TaskDone = 1,
    TaskDoneLate = 2,
    TaskOverdue = 3,
    TaskCancelled = 4
};

// "Открыта", "Выполнена", "Вып/опозд", "Просрочена", "Отменена"; another code as its number.
QString TaskStatusText(int status);

// The items of the status filter: "Все", then one per status; item n > 0 is status n − 1.
QStringList TaskStatusFilterItems();

// A moment as the task list shows it: "dd.MM.yyyy  hh:mm" (two blanks).
QString TaskTimeText(const QDateTime &moment);

struct TaskFilters {
    QDate from, to;
    MscFilter reader = {};
    MscFilter person = {};
    int status = -1; // -1: any
};

// Columns of the task list after the caption (the start): the cells of a row.
enum TaskCell {
    TaskReaderName,
    TaskDescr,
    TaskStatusName,
    TaskStatusCode,
    TaskCreated,
    TaskEnd,
    TaskExpire,
    TaskPerson,
    TaskRegistered,
    TaskDelay,
    TaskReaderId,
    TaskBegin,
    TaskCellCount
};

// The tasks whose start lies in the period's days, by start; the person filter takes tasks of
// schedules bound to the person (or group) directly and tasks that person completed.
MscQuery TaskListQuery(const TdmMsc &msc, const TaskFilters &filters);
// The list query with the names of the schedule's persons ("persons") for the report.
MscQuery TaskReportQuery(const TdmMsc &msc, const TaskFilters &filters);
// The start as "dd.MM.yyyy  hh:mm", the first status column as its text.
CellFormatter TaskFormatter();
// The persons bound to a task's schedule: id, name by name.
QString TaskPersonsSql(const TdmMsc &msc, int taskId);

// "За период: 01.03.2024" or "За период: 01.03.2024 - 03.03.2024".
QString PeriodInfo(const QDate &from, const QDate &to);
QString TaskReportInfo(const TaskFilters &filters, const QString &readerText,
                       const QString &personText, const QString &statusText);

// Navigation of a page's period: n = to − from + 1 days forward (steps 1) or back (−1).
std::pair<QDate, QDate> ShiftPeriod(const QDate &from, const QDate &to, int steps);

// A task's editable values.
struct TaskValues {
    int readerId = 0;
    QString descr;
    QDateTime begin, end, expire;
};

// A task added by hand: status 0, no schedule, created at `now`. The new id, or 0 when the
// database refused or the reader is gone (the user told why).
int AddTask(TdmMsc &msc, const TaskValues &values, const QDateTime &now);
// Changes a task that is still open and still holds `read` (what the editor showed); cancels an
// open task (status 4). False when the database refused, the reader chosen is gone or the task
// was changed, closed or deleted meanwhile (the user told why): a task the archiving side has
// closed keeps what it recorded.
bool UpdateOpenTask(TdmMsc &msc, int id, const TaskValues &read, const TaskValues &values);
bool CancelOpenTask(TdmMsc &msc, int id);

// The task number typed into "Поиск задачи по номеру": a whole number above 0, or 0.
int TaskNumber(const QString &text);

struct JournalFilters {
    QDate from, to;
    MscFilter reader = {};
    MscFilter person = {};
    bool unboundCards = false;
};

// The card readings of the period's days, newest first.
MscQuery JournalListQuery(const TdmMsc &msc, const JournalFilters &filters);
QString JournalReportInfo(const JournalFilters &filters, const QString &readerText,
                          const QString &personText);
