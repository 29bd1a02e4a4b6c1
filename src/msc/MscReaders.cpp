/*
 * Serves the readers page: SQL for its lists and report, guarded writes of readers and groups, the
 * live cells and the search for unlisted readers. Groups and members share one table, told apart
 * by isgroup, and a link table joins them; the group functions take the entity's name and so work
 * for persons too. Live state takes two steps: ResolveReaderTags turns a reader's idname into tag
 * positions, and ReaderLiveCells reads the values at those positions. For memberships,
 * MembershipOf names the tables, MemberGroups reads the links, and ApplyMembership writes the
 * difference from that reading.
 */
#include "msc/MscReaders.h"

#include "base/Dialogs.h"
#include "db/FbStatement.h"
#include "msc/DataModMsc.h"

namespace {

// The condition's own placeholders must match `params` in order, as the excluded id is added after
// them. The condition is extended with AND, so an OR in it needs parentheses.
bool nameFree(TdmMsc &msc, const QString &table, const QString &condition,
              const QVariantList &params, int exceptId) {
    QString where = condition;
    QVariantList args = params;
    if (exceptId > 0) {
        where += QStringLiteral(" AND id <> ?");
        args << exceptId;
    }
    return !msc.SelectValue(table, QStringLiteral("id"), where, args).has_value();
}

} // namespace

QString GroupListSql(const TdmMsc &msc, const QString &entity) {
    return QStringLiteral("SELECT id, name FROM %1 WHERE isgroup = 1 AND deleted = 0 ORDER BY name")
        .arg(msc.Table(entity));
}

QString ReaderListSql(const TdmMsc &msc, int groupId) {
    // The four empty strings reserve columns for the values of ReaderLiveCells, which do not come
    // from the database.
    const QString columns = QStringLiteral("r.id, r.name, r.readertype, r.idname, '', '', '', ''");
    if (groupId <= 0)
        return QStringLiteral("SELECT %1 FROM %2 r WHERE r.isgroup = 0 AND r.deleted = 0 "
                              "ORDER BY r.name")
            .arg(columns, msc.Table(QStringLiteral("reader")));
    return QStringLiteral("SELECT %1 FROM %2 r JOIN %3 g ON g.reader_id = r.id WHERE "
                          "g.reader_group_id = %4 AND r.deleted = 0 ORDER BY r.name")
        .arg(columns, msc.Table(QStringLiteral("reader")), msc.Table(QStringLiteral("readergroup")))
        .arg(groupId);
}

// With isgroup = 1 in the condition, a group may bear the name of a reader or person in the same
// table.
bool GroupNameFree(TdmMsc &msc, const QString &entity, const QString &name, int exceptId) {
    return nameFree(msc, entity, QStringLiteral("deleted = 0 AND isgroup = 1 AND name = ?"), {name},
                    exceptId);
}

bool ReaderNamesFree(TdmMsc &msc, const QString &name, const QString &idname, int exceptId) {
    return nameFree(msc, QStringLiteral("reader"),
                    QStringLiteral("isgroup = 0 AND deleted = 0 AND (name = ? OR idname = ?)"),
                    {name, idname}, exceptId);
}

int AddReader(TdmMsc &msc, const ReaderProps &props, int groupId) {
    const int id = msc.InsertWithId(QStringLiteral("reader"),
                                    {{QStringLiteral("name"), props.name},
                                     {QStringLiteral("readertype"), props.readertype},
                                     {QStringLiteral("idname"), props.idname},
                                     {QStringLiteral("isgroup"), 0}});
    if (id > 0 && groupId > 0)
        msc.InsertLink(QStringLiteral("readergroup"), QStringLiteral("reader_id"),
                       QStringLiteral("reader_group_id"), id, groupId);
    return id;
}

namespace {

// Gives both the expected and the new values of UpdateReader, so the columns compared are the ones
// written. A column added here is guarded and saved at once.
MscFields readerValues(const ReaderProps &props) {
    return {{QStringLiteral("name"), props.name},
            {QStringLiteral("readertype"), props.readertype},
            {QStringLiteral("idname"), props.idname}};
}

} // namespace

bool UpdateReader(TdmMsc &msc, int id, const ReaderProps &read, const ReaderProps &props) {
    // A change by another user to any of the three columns makes the update refuse, even if this
    // user edited a different one.
    return msc.UpdateIfUnchanged(QStringLiteral("reader"), id, readerValues(read),
                                 readerValues(props)) == RowWrite::Written;
}

int AddGroup(TdmMsc &msc, const QString &entity, const QString &name) {
    return msc.InsertWithId(entity,
                            {{QStringLiteral("name"), name}, {QStringLiteral("isgroup"), 1}});
}

ReaderTags ResolveReaderTags(const QString &idname,
                             const std::function<int(const QString &name)> &tagIndex) {
    const QString p = idname.trimmed();
    // Without a name the lookups would search for bare suffixes such as ".State"; the default
    // result marks all four tags absent instead.
    if (p.isEmpty())
        return {};
    // The order follows the members of ReaderTags: netAddr, errorFlag, state, svrLive.
    return {tagIndex(p + QStringLiteral(".SYSTEM.NetAddr")),
            tagIndex(p + QStringLiteral(".SYSTEM.ErrorFlag")),
            tagIndex(p + QStringLiteral(".State")), tagIndex(p + QStringLiteral(".SvrLive"))};
}

std::array<QString, 4> ReaderLiveCells(const ReaderTags &tags, bool active, bool linkLost,
                                       const std::function<int(int position)> &valueAt) {
    if (!active)
        return {};
    // The server's last values stay in view (the page greys them); its link to the reader is
    // unknown and shows as none.
    if (linkLost) {
        // The call passes linkLost as false, so it recurses just once. The last cell is then
        // replaced even where an absent tag had given "-".
        std::array<QString, 4> cells = ReaderLiveCells(tags, true, false, valueAt);
        cells[3] = QStringLiteral("нет");
        return cells;
    }
    const auto cell = [&](int at, const std::function<QString(int)> &text) {
        // The position is tested before valueAt is called, so an absent tag is not read.
        return at < 0 ? QStringLiteral("-") : text(valueAt(at));
    };
    const auto okBelowOne = [](const char *ok, const char *other) {
        // Values below 1 choose the first text: state 0 gives "ок" and 1 "ошибка", while svrLive 0
        // gives "нет" and 1 "ок".
        return [ok, other](int v) { return QString::fromUtf8(v < 1 ? ok : other); };
    };
    // The cells follow the page's columns, not the member order of ReaderTags: errorFlag comes
    // last.
    return {cell(tags.netAddr, [](int v) { return QString::number(v); }),
            cell(tags.state, okBelowOne("ок", "ошибка")),
            cell(tags.svrLive, okBelowOne("нет", "ок")),
            cell(tags.errorFlag, okBelowOne("ок", "нет"))};
}

QStringList DiscoverReaders(const QStringList &sortedNames,
                            const std::function<int(const QString &name)> &tagIndex,
                            const std::function<int(int position)> &valueAt,
                            const QSet<QString> &listedIdnames) {
    static const char *const kReaderTags[] = {".cnt.read",   ".cnt.shift", ".led0",
                                              ".led1",       ".led2",      ".rec0.code0",
                                              ".rec0.code1", ".rec0.code2"};
    const QString suffix = QStringLiteral(".version");
    QStringList found;
    for (const QString &name : sortedNames) {
        if (!name.endsWith(suffix))
            continue;
        const QString prefix = name.chopped(suffix.size());
        // "gate.version" gives the prefix "gate", compared exactly with the listed names. The
        // second test keeps a repeated name from being added twice.
        if (listedIdnames.contains(prefix) || found.contains(prefix))
            continue;
        const int version = tagIndex(name);
        // The missing position is ruled out first, so valueAt gets a real one.
        if (version < 0 || valueAt(version) < 256 || valueAt(version) > 511)
            continue;
        bool complete = true;
        for (const char *tag : kReaderTags)
            complete = complete && tagIndex(prefix + QLatin1String(tag)) >= 0;
        if (complete)
            found << prefix;
    }
    return found;
}

Membership MembershipOf(const QString &entity) {
    return {entity + QStringLiteral("group"), entity + QStringLiteral("_id"),
            entity + QStringLiteral("_group_id"), entity};
}

QSet<int> MemberGroups(TdmMsc &msc, const Membership &link, int memberId) {
    QSet<int> groups;
    msc.Read(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                 .arg(link.groupColumn, msc.Table(link.table), link.memberColumn),
             {memberId}, [&groups](fb::Statement &st) {
                 groups.insert(st.value(0).toInt());
                 return true;
             });
    return groups;
}

RowWrite ApplyMembership(TdmMsc &msc, const Membership &link, int memberId, const QSet<int> &before,
                         const QSet<int> &after) {
    // `outcome` is set ahead of each step to what a `return false` there would mean, and becomes
    // Written just before the commit. It stays Failed if the block is not entered.
    RowWrite outcome = RowWrite::Failed;
    const QString table = msc.Table(link.table);
    msc.InTransaction(kMscChangeFailure, [&] {
        outcome = RowWrite::Gone;
        if (!msc.LockRow(link.rows, memberId))
            return false;
        // With before {1, 2} and after {2, 3}, group 3 is linked and 1 unlinked; 2 is not touched
        // or checked.
        for (int group : after - before) {
            // The group's row is locked so that it cannot be deleted between this check and the
            // commit.
            if (!msc.LockRow(link.rows, group))
                return false;
            outcome = RowWrite::Changed;
            // RDB$DATABASE has a single row, so the statement inserts one link, or none if it
            // exists already; a count of 0 therefore reveals the other user's link.
            if (msc.Run(
                    QStringLiteral("INSERT INTO %1 (%2, %3) SELECT ?, ? FROM RDB$DATABASE "
                                   "WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = ? AND %3 = ?)")
                        .arg(table, link.memberColumn, link.groupColumn),
                    {memberId, group, memberId, group}) == 0)
                return false; // linked by another user meanwhile
            // Back to Gone for the lock of the next group.
            outcome = RowWrite::Gone;
        }
        outcome = RowWrite::Changed;
        // Groups left need no lock: a link that is no longer there shows as 0 deleted rows.
        for (int group : before - after)
            if (msc.Run(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                            .arg(table, link.memberColumn, link.groupColumn),
                        {memberId, group}) == 0)
                return false; // unlinked by another user meanwhile
        outcome = RowWrite::Written;
        return true;
    });
    // The warning waits until the transaction is over, so the locks are not held while it is open.
    if (outcome == RowWrite::Changed || outcome == RowWrite::Gone)
        Dialogs::warning(RowConflictText(outcome));
    return outcome;
}

QString ReaderReportSql(const TdmMsc &msc, int groupId) {
    const QString reader = msc.Table(QStringLiteral("reader"));
    const QString links = msc.Table(QStringLiteral("readergroup"));
    // The group is filtered through a second join, rgg. Filtering rg itself would cut the groups
    // column to the selected group; this way a reader in groups 5 and 7, reported for 5, still
    // shows both names.
    const QString inGroup = groupId > 0 ? QStringLiteral(" JOIN %1 rgg ON rgg.reader_id = r.id AND "
                                                         "rgg.reader_group_id = %2")
                                              .arg(links)
                                              .arg(groupId)
                                        : QString();
    return QStringLiteral("SELECT r.id, r.name, r.idname, r.readertype, list(rl.name, ', ') "
                          "groups FROM %1 r LEFT JOIN %2 rg ON rg.reader_id = r.id LEFT JOIN %1 "
                          "rl ON rl.id = rg.reader_group_id%3 WHERE r.isgroup = 0 AND "
                          "r.deleted = 0 GROUP BY r.id, r.name, r.idname, r.readertype ORDER BY "
                          "r.name")
        .arg(reader, links, inGroup);
}
