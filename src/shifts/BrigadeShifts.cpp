/*
 * Two editable data sets over the statistics tables: the brigade of each period and the comment of
 * each idle time. Their updates compare the old value shown in the row with the stored one, so a
 * change made meanwhile by someone else is not overwritten.
 */
#include "shifts/BrigadeShifts.h"

#include "shifts/ShortStatements.h"

#include <QDateTime>

BrigadeShifts::BrigadeShifts(fb::Database &db) : assignments_(db) {
    // Grouping folds the rows of all modules into one per period; PERTYPE 11 and 21 both become 1.
    // The 3 in ORDER BY is the third column, the reduced PERTYPE.
    assignments_.setSelectSql(
        QStringLiteral("SELECT DTBEG, DTEND, MOD(PERTYPE, 10) AS PERTYPE, IDBRIG FROM STAT\n"
                       "GROUP BY DTBEG, DTEND, MOD(PERTYPE, 10), IDBRIG\n"
                       "ORDER BY DTBEG, 3, DTEND"));
    // Only while the period still has the brigade the row showed: a period another user gave a
    // brigade meanwhile keeps it.
    assignments_.setUpdateSql(QStringLiteral(
        "UPDATE STAT SET IDBRIG = :IDBRIG WHERE DTBEG = :OLD_DTBEG AND DTEND = :OLD_DTEND\n"
        "AND EXISTS (SELECT 1 FROM STAT S WHERE S.DTBEG = :OLD_DTBEG AND S.DTEND = :OLD_DTEND\n"
        "AND MOD(S.PERTYPE, 10) = :OLD_PERTYPE AND S.IDBRIG IS NOT DISTINCT FROM :OLD_IDBRIG)"));
}

// One pass keeps two candidates: the latest-starting period that holds now, and the latest begun
// as a fallback. At 10:00 a day from 00:00 and a shift from 08:00 both hold now, and the shift
// wins by its later start.
int BrigadeShifts::currentPeriodRow(const QDateTime &now) const {
    int holding = -1, begun = -1;
    QDateTime holdingStart, begunStart;
    for (int i = 0; i < assignments_.rowCount(); ++i) {
        const DataSetRow &row = assignments_.row(i);
        const QDateTime start = row.value(QStringLiteral("DTBEG")).toDateTime();
        const QDateTime end = row.value(QStringLiteral("DTEND")).toDateTime();
        if (!start.isValid() || start > now)
            continue;
        // On equal starts this takes the later row, while the holding test below keeps the earlier
        // one.
        if (begun < 0 || start >= begunStart) {
            begun = i;
            begunStart = start;
        }
        if (end.isValid() && end >= now && (holding < 0 || start > holdingStart)) {
            holding = i;
            holdingStart = start;
        }
    }
    return holding >= 0 ? holding : begun;
}

IdleComments::IdleComments(fb::Database &db) : db_(db), comments_(db) {
    comments_.setSelectSql(QStringLiteral("SELECT ID, DTBEG, DTEND, COMMENT FROM STATIDLE\n"
                                          "WHERE IDM = :IDM AND DTBEG BETWEEN :DTBEG AND :DTEND\n"
                                          "ORDER BY DTBEG"));
    // IS NOT DISTINCT FROM treats two NULLs as equal; a plain = would never match a row that has
    // no comment yet.
    comments_.setUpdateSql(QStringLiteral("UPDATE STATIDLE SET COMMENT = :COMMENT WHERE ID = "
                                          ":OLD_ID AND COMMENT IS NOT DISTINCT FROM :OLD_COMMENT"));
    comments_.setKeyField(QStringLiteral("ID"));
}

QList<IdleModule> IdleComments::loadModules() {
    QList<IdleModule> modules;
    const auto rows = ReadRows(db_, QStringLiteral("SELECT distinct A.idm, B.descr FROM STATIDLE A "
                                                   "LEFT JOIN modules B ON (A.idm=B.idm)"));
    for (const QVariantList &row : rows)
        modules << IdleModule{row.value(0).toInt(), row.value(1).toString()};
    return modules;
}

void IdleComments::show(int idm, const QDate &day) {
    comments_.close();
    comments_.setParam(QStringLiteral("IDM"), idm);
    comments_.setParam(QStringLiteral("DTBEG"), QDateTime(day, QTime(0, 0)));
    // BETWEEN includes both ends, so an idle time starting exactly at midnight is listed under
    // both days.
    comments_.setParam(QStringLiteral("DTEND"), QDateTime(day.addDays(1), QTime(0, 0)));
    comments_.open();
}
