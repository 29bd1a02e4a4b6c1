#include "msc/MscPurge.h"

#include "msc/DataModMsc.h"

#include <QTime>

std::optional<PurgeCounts> CountPurge(TdmMsc &msc, const QDate &day) {
    const QDateTime bound(day, QTime(0, 0));
    const auto tasks = msc.SelectValue(QStringLiteral("task"), QStringLiteral("count(*)"),
                                       QStringLiteral("dt_begin < ?"), {bound});
    const auto journal = msc.SelectValue(QStringLiteral("input"), QStringLiteral("count(*)"),
                                         QStringLiteral("dt < ?"), {bound});
    if (!tasks || !journal)
        return std::nullopt;
    return PurgeCounts{tasks->toLongLong(), journal->toLongLong()};
}

QString PurgeQuestion(const PurgeCounts &counts) {
    return QStringLiteral("Будет удалено %1 задач и %2 записей журнала. Продолжить?")
        .arg(counts.tasks)
        .arg(counts.journal);
}

PurgePlan PlanPurge(TdmMsc &msc, const QDateTime &end) {
    PurgePlan plan;
    plan.end = end;
    std::optional<QVariant> oldest = msc.SelectValue(
        QStringLiteral("task"), QStringLiteral("min(dt_create)"), QStringLiteral("id > 0"));
    // With no task there is no creation time to start from: the oldest journal row's is.
    if (!oldest || oldest->isNull())
        oldest = msc.SelectValue(QStringLiteral("input"), QStringLiteral("min(dt)"),
                                 QStringLiteral("id > 0"));
    if (!oldest || oldest->isNull())
        return plan;
    plan.first = oldest->toDateTime().addDays(1);
    plan.steps = int(qMax<qint64>(0, plan.first.secsTo(end) / 86400));
    return plan;
}

void RunPurge(TdmMsc &msc, const PurgePlan &plan,
              const std::function<void(const QString &)> &progress) {
    if (!plan.first.isValid())
        return;
    int e = 0;
    for (QDateTime c = plan.first; c < plan.end; c = c.addDays(1), ++e) {
        if (progress)
            progress(QString::number(plan.steps > 0 ? e * 100 / plan.steps : 0) +
                     QStringLiteral(" %"));
        const QDateTime bound(c.date(), QTime(0, 0));
        msc.DeleteBefore(QStringLiteral("task"), QStringLiteral("dt_create"), bound);
        msc.DeleteBefore(QStringLiteral("input"), QStringLiteral("dt"), bound);
    }
}
