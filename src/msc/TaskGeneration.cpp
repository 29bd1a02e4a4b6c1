/*
 * Turns schedules into tasks: it expands them into one row per schedule and reader, lists the
 * starts their timetables give within a period, and writes chosen ones to the database. Schedule,
 * reader and start together form a key by which a candidate is recognised among stored tasks and
 * among candidates already listed. ReadExistingKeys returns these keys sorted, and both
 * GenerateCandidates and CreationRefusal search them by halving, so the order must be kept.
 * CreateTask checks a candidate once more before it writes anything.
 */
#include "msc/TaskGeneration.h"

#include "base/Errors.h"
#include "db/FbStatement.h"
#include "db/TransactionScope.h"
#include "msc/DataModMsc.h"
#include "msc/MscTexts.h"

#include <QHash>

#include <algorithm>

namespace {

// Stamp texts have whole seconds; so do the keys and the stored times.
QDateTime wholeSeconds(const QDateTime &t) {
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()),
                     t.timeSpec());
}

// The first half takes readers bound directly, the second the members of bound groups. UNION drops
// equal rows, so a reader bound both ways appears once, and GenerateCandidates relies on that. The
// filter conditions apply to s.id and thus choose whole schedules: the other readers of a chosen
// schedule are still returned.
QString expansionSql(const TdmMsc &msc, const ExpansionOptions &options) {
    QString where = QStringLiteral("s.deleted = 0");
    if (options.autotaskOnly)
        where += QStringLiteral(" AND s.autotask = 1");
    where += ScheduleFilterCondition(msc, QStringLiteral("s.id"), QStringLiteral("reader"),
                                     options.reader);
    where += ScheduleFilterCondition(msc, QStringLiteral("s.id"), QStringLiteral("person"),
                                     options.person);
    const QString select =
        QStringLiteral("SELECT s.id, s.descr, r.id, r.name, s.timetbl, s.duration, s.expire "
                       "FROM %1 s JOIN %2 sr ON sr.schedule_id = s.id ")
            .arg(msc.Table("schedule"), msc.Table("schedulereader"));
    return select +
           QStringLiteral("JOIN %1 r ON r.id = sr.reader_id AND r.isgroup = 0 WHERE ")
               .arg(msc.Table("reader")) +
           where + QStringLiteral(" UNION ") + select +
           QStringLiteral("JOIN %1 rg ON rg.reader_group_id = sr.reader_id "
                          "JOIN %2 r ON r.id = rg.reader_id WHERE ")
               .arg(msc.Table("readergroup"), msc.Table("reader")) +
           where + QStringLiteral(" ORDER BY 1, 4");
}

// Resolves groups to their members in the same way, so only single persons come out. It is not
// restricted by the filters; ExpandSchedules picks out the schedules it needs.
QString personsSql(const TdmMsc &msc) {
    const QString select = QStringLiteral("SELECT sp.schedule_id, p.id, p.name FROM %1 sp ")
                               .arg(msc.Table("scheduleperson"));
    return select +
           QStringLiteral("JOIN %1 p ON p.id = sp.person_id AND p.isgroup = 0 UNION ")
               .arg(msc.Table("person")) +
           select +
           QStringLiteral("JOIN %1 pg ON pg.person_group_id = sp.person_id "
                          "JOIN %2 p ON p.id = pg.person_id ORDER BY 1, 3")
               .arg(msc.Table("persongroup"), msc.Table("person"));
}

} // namespace

QList<ScheduleReaderRow> ExpandSchedules(TdmMsc &msc, const ExpansionOptions &options) {
    // A limit of 0 or less means no limit. Otherwise the test comes before a row is added: with
    // limit 2 the counts 0 and 1 pass and 2 stops. Schedule rows and person rows are counted
    // separately.
    auto room = [&options](qsizetype count) { return options.limit <= 0 || count < options.limit; };
    QList<ScheduleReaderRow> rows;
    msc.Read(expansionSql(msc, options), {}, [&](fb::Statement &st) {
        if (!room(rows.size()))
            return false;
        ScheduleReaderRow row;
        row.scheduleId = st.value(0).toInt();
        row.descr = st.value(1).toString();
        row.readerId = st.value(2).toInt();
        row.readerName = st.value(3).toString();
        row.timetable = st.value(4).toString();
        // Parsed once here, since GenerateCandidates asks the entries for the next start again and
        // again.
        row.entries = ParseTimetable(row.timetable);
        row.duration = st.value(5).toInt();
        row.expire = st.value(6).toInt();
        rows << row;
        return true;
    });
    QHash<int, QList<MscPerson>> persons;
    qsizetype personRows = 0;
    msc.Read(personsSql(msc), {}, [&](fb::Statement &st) {
        if (!room(personRows++))
            return false;
        persons[st.value(0).toInt()] << MscPerson{st.value(1).toInt(), st.value(2).toString()};
        return true;
    });
    // A schedule without persons gets an empty list; its candidates are still shown, but
    // CreationRefusal skips them.
    for (ScheduleReaderRow &row : rows)
        row.persons = persons.value(row.scheduleId);
    return rows;
}

// The wall-clock date and time are taken as if they were UTC, so the key does not depend on the
// time zone or on clock changes. TaskKeyText converts back in UTC too and so shows the original
// hours.
TaskKey MakeTaskKey(int schedule, int reader, const QDateTime &start) {
    return {schedule, reader, QDateTime(start.date(), start.time(), Qt::UTC).toSecsSinceEpoch()};
}

QString TaskKeyText(const TaskKey &key) {
    return QStringLiteral("%1 %2 %3")
        .arg(key.schedule)
        .arg(key.reader)
        .arg(StampText(QDateTime::fromSecsSinceEpoch(key.start, Qt::UTC)));
}

// The end is excluded here just as in GenerateCandidates, so both cover the same starts.
std::vector<TaskKey> ReadExistingKeys(TdmMsc &msc, const QDateTime &begin, const QDateTime &end) {
    std::vector<TaskKey> keys;
    const bool ok =
        msc.Read(QStringLiteral("SELECT schedule_id, reader_id, dt_begin FROM %1 "
                                "WHERE dt_begin >= ? AND dt_begin < ?")
                     .arg(msc.Table("task")),
                 {begin, end}, [&keys](fb::Statement &st) {
                     keys.push_back(MakeTaskKey(st.value(0).toInt(), st.value(1).toInt(),
                                                st.value(2).toDateTime()));
                     return true;
                 });
    // A failed read may have delivered some of the keys; they are dropped, so the result is
    // complete or empty.
    if (!ok)
        keys.clear();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Persons 7 and 9 named A and B give "7=A;9=B"; an empty list gives an empty text.
QString PersonsText(const QList<MscPerson> &persons) {
    QStringList pairs;
    for (const MscPerson &p : persons)
        pairs << QString::number(p.id) + u'=' + p.name.trimmed();
    return pairs.join(u';');
}

// Takes the later of the two moments, so a period that began earlier is generated only from now
// on.
QDateTime GenerationBegin(const QDateTime &begin, const QDateTime &now) {
    return now > begin ? now : begin;
}

// Brings the list up to date instead of rebuilding it: a candidate whose start still occurs stays
// as it is, new starts are added, and the rest go. All flags are cleared first, and whatever no
// row reaches is removed at the end.
void GenerateCandidates(QList<TaskCandidate> &candidates, const QList<ScheduleReaderRow> &rows,
                        const std::vector<TaskKey> &existing, const QDateTime &begin,
                        const QDateTime &end, const MscFilter &readerFilter,
                        std::vector<TaskKey> *existingHits) {
    // Pairs each key with its position in the list. New candidates are only appended during the
    // loop and removal waits until after it, so these positions stay valid.
    std::vector<std::pair<TaskKey, qsizetype>> shown;
    shown.reserve(candidates.size());
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        candidates[i].visited = false;
        shown.emplace_back(candidates[i].key(), i);
    }
    std::sort(shown.begin(), shown.end());
    // Keys of one row rise with time and rows are distinct pairs, so new slots never meet each
    // other: only the rows listed before need looking up.
    for (const ScheduleReaderRow &row : rows) {
        // Needed because a schedule chosen for one reader also brings its other readers. A group
        // filter is not applied here.
        if (readerFilter.active() && !readerFilter.isGroup && row.readerId != readerFilter.id)
            continue;
        // Starting a minute early lets an occurrence exactly at `begin` be found. Each result is
        // then fed back in, so NextOccurrence has to return a later moment every time for the loop
        // to end.
        QDateTime t = begin.addSecs(-60);
        for (;;) {
            t = NextOccurrence(row.entries, t);
            if (!t.isValid() || !(t < end))
                break;
            const TaskKey key = MakeTaskKey(row.scheduleId, row.readerId, t);
            // The task is already stored, so no candidate is made. One listed earlier stays
            // unmarked and is removed below.
            if (std::binary_search(existing.begin(), existing.end(), key)) {
                if (existingHits)
                    existingHits->push_back(key);
                continue;
            }
            // Position 0 is the smallest possible, so the search lands on the first entry with
            // this key, and the loop marks all that share it. The listed candidate keeps its own
            // values; the row's are not copied over.
            auto it = std::lower_bound(shown.begin(), shown.end(), std::pair{key, qsizetype(0)});
            if (it != shown.end() && it->first == key) {
                for (; it != shown.end() && it->first == key; ++it)
                    candidates[it->second].visited = true;
                continue;
            }
            TaskCandidate c;
            c.scheduleId = row.scheduleId;
            c.readerId = row.readerId;
            c.readerName = row.readerName;
            c.descr = row.descr;
            c.start = t;
            c.duration = row.duration;
            c.expire = row.expire;
            c.persons = row.persons;
            // Without this mark the new candidate would be removed again right after the loop.
            c.visited = true;
            candidates << c;
        }
    }
    candidates.removeIf([](const TaskCandidate &c) { return !c.visited; });
    // Sorts by date, time, reader name and description; candidates equal in all four keep their
    // previous order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TaskCandidate &a, const TaskCandidate &b) {
                         // Wall-clock order, without the time zone's work on every compare.
                         if (a.start.date() != b.start.date())
                             return a.start.date() < b.start.date();
                         if (a.start.time() != b.start.time())
                             return a.start.time() < b.start.time();
                         if (const int c = a.readerName.compare(b.readerName))
                             return c < 0;
                         return a.descr.compare(b.descr) < 0;
                     });
}

std::optional<CreateOutcome> CreationRefusal(const TaskCandidate &candidate,
                                             const std::vector<TaskKey> &existing,
                                             const QDateTime &now) {
    // Tested first, so an unchecked candidate is reported as skipped even when its start has also
    // passed.
    if (!candidate.checked || candidate.persons.isEmpty())
        return CreateOutcome::Skipped;
    // Only the start is cut to whole seconds: with `now` at 10:00:00.200, a start of 10:00:00 is
    // already past, while one equal to `now` is accepted.
    if (wholeSeconds(candidate.start) < now)
        return CreateOutcome::Past;
    if (std::binary_search(existing.begin(), existing.end(), candidate.key()))
        return CreateOutcome::Exists;
    return std::nullopt;
}

// `existing` is only read, so a task created here does not appear in it; the caller has to keep it
// current between calls.
CreateOutcome CreateTask(TdmMsc &msc, const TaskCandidate &candidate,
                         const std::vector<TaskKey> &existing, const QDateTime &now) {
    if (const auto refusal = CreationRefusal(candidate, existing, now))
        return *refusal;
    const QDateTime start = wholeSeconds(candidate.start);
    try {
        // The task and its person links share one transaction. Every exit before the commit leaves
        // it uncommitted, so no task is stored with only some of its persons.
        fb::TransactionScope scope(msc.WriteTransaction());
        // A start at 10:00 with duration 10 and expire 60 gives an end of 10:10 and an expiry of
        // 11:00. Both are counted from the start, and the widening to qint64 comes before the
        // multiplication so that it cannot overflow.
        const int id = msc.InsertWithId(
            QStringLiteral("task"),
            {{QStringLiteral("schedule_id"), candidate.scheduleId},
             {QStringLiteral("reader_id"), candidate.readerId},
             {QStringLiteral("descr"), candidate.descr.trimmed()},
             {QStringLiteral("dt_create"), wholeSeconds(now)},
             {QStringLiteral("dt_begin"), start},
             {QStringLiteral("dt_end"), start.addSecs(qint64(candidate.duration) * 60)},
             {QStringLiteral("dt_expire"), start.addSecs(qint64(candidate.expire) * 60)},
             {QStringLiteral("status"), 0}});
        if (id < 1)
            return CreateOutcome::Failed;
        for (const MscPerson &p : candidate.persons)
            msc.InsertLink(QStringLiteral("taskperson"), QStringLiteral("task_id"),
                           QStringLiteral("person_id"), id, p.id);
        scope.commit();
        return CreateOutcome::Created;
    } catch (const Error &) {
        // A database error becomes an outcome, so a caller working through many candidates can go
        // on; exceptions of other types still pass through.
        return CreateOutcome::Failed;
    }
}
