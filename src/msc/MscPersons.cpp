/*
 * Builds the SQL of the person and card lists and carries out the changes to them through TdmMsc;
 * nothing is kept here between calls. A card changes hands by its person_id: UnbindCard and
 * DeletePerson clear it, ReadUnboundCards then lists it, and BindCard or RemoveUnboundCards takes
 * it from there. Both owner changes of a single card compare the owner the user saw, so an
 * UnboundCard has to reach BindCard as it was read. The last functions parse, show and order card
 * codes without the database.
 */
#include "msc/MscPersons.h"

#include "base/Dialogs.h"
#include "db/FbStatement.h"
#include "msc/DataModMsc.h"

#include <tuple>

QString PersonListSql(const TdmMsc &msc, int groupId) {
    // Without a group the link table is left out, so persons in no group are listed too; isgroup =
    // 0 keeps out the groups, which are rows of the same table.
    if (groupId <= 0)
        return QStringLiteral("SELECT p.id, p.name FROM %1 p WHERE p.isgroup = 0 AND "
                              "p.deleted = 0 ORDER BY p.name")
            .arg(msc.Table(QStringLiteral("person")));
    // The first arg fills both table names at once, which leaves %3 for the number.
    return QStringLiteral("SELECT p.id, p.name FROM %1 p JOIN %2 g ON g.person_id = p.id WHERE "
                          "g.person_group_id = %3 AND p.deleted = 0 ORDER BY p.name")
        .arg(msc.Table(QStringLiteral("person")), msc.Table(QStringLiteral("persongroup")))
        .arg(groupId);
}

QString CardListSql(const TdmMsc &msc, int personId) {
    return QStringLiteral("SELECT id, code FROM %1 WHERE person_id = %2 AND deleted = 0 "
                          "ORDER BY code")
        .arg(msc.Table(QStringLiteral("card")))
        .arg(personId);
}

QString PersonReportSql(const TdmMsc &msc) {
    // The joins multiply rows: a person in 2 groups with 3 cards gives 6, and distinct cuts them
    // back to 2 names and 3 codes. LEFT JOIN keeps persons that have neither.
    return QStringLiteral("SELECT p.id, p.name, list(distinct pl.name, ', ') groups, "
                          "list(distinct c.code, '; ') cards FROM %1 p LEFT JOIN %2 pg ON "
                          "pg.person_id = p.id LEFT JOIN %1 pl ON pl.id = pg.person_group_id "
                          "LEFT JOIN %3 c ON c.person_id = p.id WHERE p.isgroup = 0 AND "
                          "p.deleted = 0 GROUP BY p.id, p.name ORDER BY p.name")
        .arg(msc.Table(QStringLiteral("person")), msc.Table(QStringLiteral("persongroup")),
             msc.Table(QStringLiteral("card")));
}

bool PersonNameFree(TdmMsc &msc, const QString &name, int exceptId) {
    QString where = QStringLiteral("isgroup = 0 AND deleted = 0 AND name = ?");
    QVariantList params{name};
    // The id goes last in both the text and the list, as the placeholders are filled by position.
    if (exceptId > 0) {
        where += QStringLiteral(" AND id <> ?");
        params << exceptId;
    }
    return !msc.SelectValue(QStringLiteral("person"), QStringLiteral("id"), where, params)
                .has_value();
}

bool CardCodeFree(TdmMsc &msc, const QString &code) {
    return !msc.SelectValue(QStringLiteral("card"), QStringLiteral("id"),
                            QStringLiteral("deleted = 0 AND code = ?"), {code})
                .has_value();
}

int AddPerson(TdmMsc &msc, const QString &name, int groupId) {
    const int id = msc.InsertWithId(
        QStringLiteral("person"), {{QStringLiteral("name"), name}, {QStringLiteral("isgroup"), 0}});
    // The link needs the new id, so a refused insert makes none.
    if (id > 0 && groupId > 0)
        msc.InsertLink(QStringLiteral("persongroup"), QStringLiteral("person_id"),
                       QStringLiteral("person_group_id"), id, groupId);
    return id;
}

int AddCard(TdmMsc &msc, int personId, const QString &code, const QDateTime &now) {
    return msc.InsertReferring(QStringLiteral("card"),
                               {{QStringLiteral("person_id"), personId},
                                {QStringLiteral("code"), code},
                                {QStringLiteral("dt_create"), now}},
                               {QStringLiteral("person"), personId});
}

bool UnbindCard(TdmMsc &msc, int cardId, int personId, const QDateTime &now) {
    // dt_create is overwritten with the time of unbinding, which puts the card at the top of
    // ReadUnboundCards, sorted by that column.
    return msc.UpdateIfUnchanged(QStringLiteral("card"), cardId,
                                 {{QStringLiteral("person_id"), personId}},
                                 {{QStringLiteral("person_id"), QVariant()},
                                  {QStringLiteral("dt_create"), now}}) == RowWrite::Written;
}

bool BindCard(TdmMsc &msc, const UnboundCard &card, int personId) {
    // The expected owner is the value as listed, NULL or the id of a missing person. If another
    // user has bound the card since, it differs and nothing is written.
    return msc.UpdateIfUnchanged(QStringLiteral("card"), card.id,
                                 {{QStringLiteral("person_id"), card.owner}},
                                 {{QStringLiteral("person_id"), personId}},
                                 {QStringLiteral("person"), personId}) == RowWrite::Written;
}

namespace {

// Cards of the unbound list: no owner, or an owner that was deleted.
QString unboundCondition(const TdmMsc &msc) {
    // The caller's query must name the card table c. DeletePerson removes the row itself, so a
    // lost owner is found by the missing row, not by a deleted flag.
    return QStringLiteral("c.deleted = 0 AND (c.person_id IS NULL OR NOT EXISTS (SELECT 1 FROM "
                          "%1 p WHERE p.id = c.person_id))")
        .arg(msc.Table(QStringLiteral("person")));
}

} // namespace

// The rows stay with deleted = 1, which takes them out of the unbound list and frees their codes
// for CardCodeFree.
bool RemoveUnboundCards(TdmMsc &msc) {
    return msc
        .Execute(QStringLiteral("UPDATE %1 c SET c.deleted = 1 WHERE ")
                         .arg(msc.Table(QStringLiteral("card"))) +
                     unboundCondition(msc),
                 {}, kMscDeleteFailure)
        .has_value();
}

QList<UnboundCard> ReadUnboundCards(TdmMsc &msc) {
    QList<UnboundCard> cards;
    msc.Read(QStringLiteral("SELECT c.id, c.dt_create, c.code, c.person_id FROM %1 c WHERE ")
                     .arg(msc.Table(QStringLiteral("card"))) +
                 unboundCondition(msc) + QStringLiteral(" ORDER BY c.dt_create DESC"),
             {}, [&cards](fb::Statement &st) {
                 // The owner stays a QVariant so that NULL is not turned into id 0; BindCard
                 // compares with it.
                 cards << UnboundCard{st.value(0).toInt(), st.value(1).toDateTime(),
                                      st.value(2).toString().trimmed(), st.value(3)};
                 return true;
             });
    return cards;
}

// Cards marked deleted are not counted, though DeletePerson clears their owner as well.
int HeldCardCount(TdmMsc &msc, int personId) {
    return msc
        .SelectValue(QStringLiteral("card"), QStringLiteral("count(*)"),
                     QStringLiteral("person_id = ? AND deleted = 0"), {personId})
        .value_or(0)
        .toInt();
}

bool DeletePerson(TdmMsc &msc, int personId, const QDateTime &now) {
    bool gone = false;
    const bool deleted = msc.InTransaction(kMscDeleteFailure, [&] {
        // The lock comes first: it shows whether the person is still there and holds the row while
        // the cards are unbound.
        gone = !msc.LockRow(QStringLiteral("person"), personId);
        if (gone)
            return false;
        // Cards lose their owner before the person's row goes, so at no step does person_id point
        // to a missing row.
        msc.Run(QStringLiteral("UPDATE %1 SET person_id = NULL, dt_create = ? WHERE person_id = ?")
                    .arg(msc.Table(QStringLiteral("card"))),
                {now, personId});
        msc.Run(
            QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(msc.Table(QStringLiteral("person"))),
            {personId});
        return true;
    });
    // Shown after the transaction has ended, so no lock is held while the user reads.
    if (gone)
        Dialogs::warning(RowConflictText(RowWrite::Gone)); // gone already, as asked
    return deleted || gone;
}

QString DeletePersonQuestion(const QString &name, int heldCards) {
    QString question = QStringLiteral("Удалить сотрудника \"") + name + QStringLiteral("\"?");
    if (heldCards > 0)
        question +=
            QStringLiteral("\nПривязанные к нему карты (%1) будут отвязаны.").arg(heldCards);
    return question;
}

// "12, 034,x,9" gives 12, 34 and 0: spaces are trimmed, text that is no number becomes 0 and a
// fourth piece is ignored. "5" gives 5, 0, 0.
std::array<qint64, 3> CardCodeParts(const QString &code) {
    std::array<qint64, 3> parts{};
    const QStringList pieces = code.split(u',');
    for (int i = 0; i < 3 && i < pieces.size(); ++i)
        parts[size_t(i)] = pieces[i].trimmed().toLongLong();
    return parts;
}

// Repeated clicks on column 1 alternate between modes 1 and 2; a click on column 0 in mode 0 also
// gives 2.
int NextCardSortMode(int mode, int clickedColumn) {
    return clickedColumn == mode ? 2 : clickedColumn;
}

// The text is rebuilt from the parsed numbers, so "12, 034,5" shows as "12,34,5" in mode 1 and
// "34,5" otherwise.
QString CardNumberText(const QString &code, int mode) {
    const auto p = CardCodeParts(code);
    if (mode == 1)
        return QStringLiteral("%1,%2,%3").arg(p[0]).arg(p[1]).arg(p[2]);
    return QStringLiteral("%1,%2").arg(p[1]).arg(p[2]);
}

bool CardLess(const QString &dateTextA, const QString &codeA, const QString &dateTextB,
              const QString &codeB, int mode) {
    if (mode == 0)
        return dateTextA.compare(dateTextB, Qt::CaseInsensitive) < 0;
    // Parts compare as numbers, 9 before 10, the leftmost deciding first. In mode 2 the codes
    // 1,5,7 and 2,5,7 are equal, neither going before the other.
    const auto a = CardCodeParts(codeA), b = CardCodeParts(codeB);
    if (mode == 1)
        return std::tie(a[0], a[1], a[2]) < std::tie(b[0], b[1], b[2]);
    return std::tie(a[1], a[2]) < std::tie(b[1], b[2]);
}
