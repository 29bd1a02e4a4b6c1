/*
 * Counts and deletes the tasks and journal rows older than a day's first midnight. CountPurge
 * comes first, its result is put to the user by PurgeQuestion, and RunPurge takes the same counts
 * back as the condition for committing. Both build their WHERE from the same Purged entries, so
 * they select by the same rule.
 */
#include "msc/MscPurge.h"

#include "base/Dialogs.h"
#include "msc/DataModMsc.h"

#include <QTime>

namespace {

// A purged table and the time that makes its rows old.
struct Purged {
    QString table;
    QString column;
    // The comparison is strict: a row stamped exactly at the bound's midnight stays.
    QString before() const { return column + QStringLiteral(" < ?"); }
};

// Tasks by their start: a task planned ahead was created long before it starts, and is no old
// task.
const Purged kTasks{QStringLiteral("task"), QStringLiteral("dt_begin")};
const Purged kJournal{QStringLiteral("input"), QStringLiteral("dt")};

QDateTime boundOf(const QDate &day) { return QDateTime(day, QTime(0, 0)); }

// The midnights after the oldest row's day up to the bound, and the bound itself.
QList<QDateTime> stepBounds(TdmMsc &msc, const QDateTime &bound) {
    QDateTime oldest;
    for (const Purged &p : {kTasks, kJournal}) {
        const auto first =
            msc.SelectValue(p.table, QStringLiteral("min(") + p.column + u')', p.before(), {bound});
        // min() over no rows is NULL, so an empty table does not set the oldest time.
        if (first && !first->isNull() && (!oldest.isValid() || first->toDateTime() < oldest))
            oldest = first->toDateTime();
    }
    QList<QDateTime> steps;
    // With the oldest row on 3 March 14:20 and the bound 6 March, the steps are the midnights of
    // 4, 5 and 6 March. With no old rows the bound alone remains.
    if (oldest.isValid())
        for (QDateTime c = boundOf(oldest.date().addDays(1)); c < bound; c = c.addDays(1))
            steps << c;
    steps << bound;
    return steps;
}

} // namespace

std::optional<PurgeCounts> CountPurge(TdmMsc &msc, const QDate &day) {
    const QDateTime bound = boundOf(day);
    const auto tasks =
        msc.SelectValue(kTasks.table, QStringLiteral("count(*)"), kTasks.before(), {bound});
    const auto journal =
        msc.SelectValue(kJournal.table, QStringLiteral("count(*)"), kJournal.before(), {bound});
    if (!tasks || !journal)
        return std::nullopt;
    return PurgeCounts{tasks->toLongLong(), journal->toLongLong()};
}

QString PurgeQuestion(const PurgeCounts &counts) {
    return QStringLiteral("Будет удалено %1 задач и %2 записей журнала. Продолжить?")
        .arg(counts.tasks)
        .arg(counts.journal);
}

bool RunPurge(TdmMsc &msc, const QDate &day, const PurgeCounts &announced,
              const std::function<void(const QString &)> &progress) {
    const QList<QDateTime> steps = stepBounds(msc, boundOf(day));
    auto deletion = [&msc](const Purged &p) {
        return QStringLiteral("DELETE FROM ") + msc.Table(p.table) + QStringLiteral(" WHERE ") +
               p.before();
    };
    const QString tasks = deletion(kTasks), journal = deletion(kJournal);
    bool changed = false;
    const bool done = msc.InTransaction(kMscDeleteFailure, [&] {
        PurgeCounts deleted;
        for (qsizetype e = 0; e < steps.size(); ++e) {
            // Three steps report 0, 33 and 66 %; 100 is not reached.
            if (progress)
                progress(QString::number(e * 100 / steps.size()) + QStringLiteral(" %"));
            // Rows below earlier bounds are already gone, so the step counts add up without
            // overlap.
            deleted.tasks += msc.Run(tasks, {steps[e]});
            deleted.journal += msc.Run(journal, {steps[e]});
        }
        // Returning false undoes the deletions of all steps. `changed` also tells this case from a
        // database failure, for the message below.
        changed = deleted != announced;
        return !changed;
    });
    if (changed)
        Dialogs::error(QStringLiteral(
            "Число записей для удаления изменилось. Ничего не удалено, повторите удаление."));
    return done;
}
