#include "msc/MscPurge.h"

#include "base/Dialogs.h"
#include "msc/DataModMsc.h"

#include <QTime>

namespace {

// Tasks by their start: a task planned ahead was created long before it starts, and is no
// old task.
const QString kTaskCondition = QStringLiteral("dt_begin < ?");
const QString kJournalCondition = QStringLiteral("dt < ?");

QDateTime boundOf(const QDate &day) { return QDateTime(day, QTime(0, 0)); }

// The midnights after the oldest row's day up to the bound, and the bound itself.
QList<QDateTime> stepBounds(TdmMsc &msc, const QDateTime &bound) {
    QDateTime oldest;
    for (const auto &[table, column] :
         {std::pair{QStringLiteral("task"), QStringLiteral("dt_begin")},
          std::pair{QStringLiteral("input"), QStringLiteral("dt")}}) {
        const auto first = msc.SelectValue(table, QStringLiteral("min(") + column + u')',
                                           column + QStringLiteral(" < ?"), {bound});
        if (first && !first->isNull() && (!oldest.isValid() || first->toDateTime() < oldest))
            oldest = first->toDateTime();
    }
    QList<QDateTime> steps;
    if (oldest.isValid())
        for (QDateTime c = boundOf(oldest.date().addDays(1)); c < bound; c = c.addDays(1))
            steps << c;
    steps << bound;
    return steps;
}

} // namespace

std::optional<PurgeCounts> CountPurge(TdmMsc &msc, const QDate &day) {
    const QDateTime bound = boundOf(day);
    const auto tasks = msc.SelectValue(QStringLiteral("task"), QStringLiteral("count(*)"),
                                       kTaskCondition, {bound});
    const auto journal = msc.SelectValue(QStringLiteral("input"), QStringLiteral("count(*)"),
                                         kJournalCondition, {bound});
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
    const QString tasks = QStringLiteral("DELETE FROM ") + msc.Table(QStringLiteral("task")) +
                          QStringLiteral(" WHERE ") + kTaskCondition;
    const QString journal = QStringLiteral("DELETE FROM ") + msc.Table(QStringLiteral("input")) +
                            QStringLiteral(" WHERE ") + kJournalCondition;
    bool changed = false;
    const bool done = msc.InTransaction(kMscDeleteFailure, [&] {
        PurgeCounts deleted;
        for (qsizetype e = 0; e < steps.size(); ++e) {
            if (progress)
                progress(QString::number(e * 100 / steps.size()) + QStringLiteral(" %"));
            deleted.tasks += msc.Run(tasks, {steps[e]});
            deleted.journal += msc.Run(journal, {steps[e]});
        }
        changed = deleted != announced;
        return !changed;
    });
    if (changed)
        Dialogs::error(QStringLiteral(
            "Число записей для удаления изменилось. Ничего не удалено, повторите удаление."));
    return done;
}
