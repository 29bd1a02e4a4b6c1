/*
 * Stores card readings in the maintenance tables and closes the tasks they fulfil. Readings come
 * from Present, which queues them for the worker thread started by Run, or from SimulateReading,
 * which makes them up; both end in Record. On its schedule the worker also marks expired tasks
 * overdue, and it detaches from the database after each cycle. The mutex guards the queue and the
 * stop flag but not the connection, which the worker uses with the mutex released.
 */
#include "plantsim/CardArchive.h"

#include "base/Errors.h"
#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"
#include "plantsim/FailureLog.h"
#include "plantsim/Plant.h"
#include "plantsim/TagStore.h"

#include <QRegularExpression>
#include <QTextStream>

#include <vector>

namespace {

// These values are stored in the task table's status column. Some statements spell 0 and 3 out in
// their SQL, so a change here must be made there too.
enum { StatusOpen = 0, StatusDone = 1, StatusDoneLate = 2, StatusOverdue = 3 };

// The first column of every row.
std::vector<int> ids(fb::Statement &q) {
    // The statement must be prepared and its parameters set by the caller. It is read to the end,
    // so the caller can prepare it anew.
    std::vector<int> out;
    q.execute();
    while (q.fetch())
        out.push_back(q.value(0).toInt());
    return out;
}

} // namespace

CardArchive::CardArchive(const fb::ConnectParams &params, const QString &prefix)
    : db_(std::make_unique<fb::Database>()), params_(std::make_unique<fb::ConnectParams>(params)),
      prefix_(prefix) {
    // The prefix names tables, so it cannot be a statement parameter.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    // The check precedes every use of the prefix in SQL text: "mnt_1" passes, while a space, a
    // quote or a leading digit throws.
    if (!identifier.match(prefix).hasMatch())
        throw Error("Bad maintenance table prefix: " + prefix);
    // Attaching now makes wrong connection parameters fail in the constructor and not later in the
    // worker.
    db();
}

// The order matters: the flag is set under the mutex so the worker cannot miss it between its test
// and its wait, and the join comes before the detach because the worker uses the connection.
// Without Run there is no thread to join.
CardArchive::~CardArchive() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    Release();
}

// Attaches on demand, so callers work the same after Release as before it.
fb::Database &CardArchive::db() {
    if (!db_->isAttached())
        db_->attach(*params_);
    return *db_;
}

void CardArchive::Release() {
    if (db_->isAttached())
        db_->detach();
}

QString CardArchive::table(const char *name) const { return prefix_ + u'_' + QLatin1String(name); }

// The card lookup, the task update and the input row share one transaction and are committed
// together. An unknown card throws before anything is written.
CardArchive::Reading CardArchive::Record(int readerId, int cardId, const QDateTime &at) {
    fb::Transaction trn(db(), trnparams::writeConcurrency());
    fb::TransactionScope scope(trn);
    fb::Statement q(trn);
    Reading reading;
    q.prepare("SELECT person_id FROM " + table("card") + " WHERE id = ?");
    q.setParam(0, cardId);
    q.execute();
    if (!q.fetch())
        throw Error(QStringLiteral("No card %1").arg(cardId));
    // A card without a person gives 0. Its reading is still stored, but no task is looked for.
    reading.personId = q.value(0).isNull() ? 0 : q.value(0).toInt();
    q.close();

    if (reading.personId > 0) {
        // The earliest open task at this reader whose time holds the reading.
        q.prepare("SELECT FIRST 1 id, dt_end FROM " + table("task") +
                  " WHERE reader_id = ? AND status = 0 AND dt_begin <= ? AND dt_expire >= ? "
                  "ORDER BY dt_begin, id");
        q.setParam(0, readerId);
        q.setParam(1, at);
        q.setParam(2, at);
        q.execute();
        if (q.fetch()) {
            // Both columns are read before close, since the same statement is then prepared for
            // the update.
            const int task = q.value(0).toInt();
            const QDateTime end = q.value(1).toDateTime();
            q.close();
            // A reading exactly at the end is on time. With an end of 10:00 and expiry at 10:30,
            // 10:00 gives StatusDone and 10:01 gives StatusDoneLate.
            const int status = at > end ? StatusDoneLate : StatusDone;
            // The status is tested again in the update. If no row changes, the reading is stored
            // without a task.
            q.prepare("UPDATE " + table("task") +
                      " SET status = ?, person_id = ?, dt_reg = ? WHERE id = ? AND status = 0");
            q.setParam(0, status);
            q.setParam(1, reading.personId);
            q.setParam(2, at);
            q.setParam(3, task);
            q.execute();
            if (q.rowsAffected() > 0) {
                reading.taskId = task;
                reading.status = status;
            }
        }
    }

    // The id is drawn before the insert so it can be returned. Generators work outside
    // transactions, so a rollback leaves a gap in the ids.
    reading.inputId =
        q.scalar("SELECT GEN_ID(" + prefix_ + "_sq_input_id, 1) FROM RDB$DATABASE").toInt();
    q.prepare("INSERT INTO " + table("input") +
              " (id, dt, card_id, reader_id, person_id, task_id) VALUES (?, ?, ?, ?, ?, ?)");
    q.setParam(0, reading.inputId);
    q.setParam(1, at);
    q.setParam(2, cardId);
    q.setParam(3, readerId);
    // Zero means "none" in Reading and becomes NULL in the table.
    q.setParam(4, reading.personId > 0 ? QVariant(reading.personId) : QVariant());
    q.setParam(5, reading.taskId > 0 ? QVariant(reading.taskId) : QVariant());
    q.execute();
    scope.commit();
    return reading;
}

// The strict comparison matches the search in Record: a task whose expiry equals the current
// moment stays open and can still be done.
int CardArchive::ExpireOverdue(const QDateTime &now) {
    fb::Transaction trn(db(), trnparams::writeConcurrency());
    fb::TransactionScope scope(trn);
    fb::Statement q(trn, "UPDATE " + table("task") +
                             " SET status = 3 WHERE status = 0 AND "
                             "dt_expire < ?");
    q.setParam(0, now);
    q.execute();
    const int changed = int(q.rowsAffected());
    scope.commit();
    return changed;
}

// Returns 0 for an unknown name, and also for a reader that is a group or is deleted.
int CardArchive::ReaderId(const QString &idname) {
    fb::Transaction trn(db(), trnparams::readCommitted());
    fb::TransactionScope scope(trn);
    fb::Statement q(trn);
    const QVariant id = q.scalar("SELECT FIRST 1 id FROM " + table("reader") +
                                     " WHERE idname = ? AND isgroup = 0 AND deleted = 0",
                                 {idname});
    scope.commit();
    return id.isNull() ? 0 : id.toInt();
}

std::optional<CardArchive::Reading> CardArchive::SimulateReading(const QDateTime &now,
                                                                 QRandomGenerator &random) {
    int reader = 0, card = 0;
    {
        fb::Transaction trn(db(), trnparams::readCommitted());
        fb::TransactionScope scope(trn);
        fb::Statement q(trn);
        // bounded(n) yields 0 to n - 1, and an empty list gives 0, which stands for "nothing
        // picked".
        const auto pick = [&random](const std::vector<int> &from) {
            return from.empty() ? 0 : from[size_t(random.bounded(int(from.size())))];
        };
        // The draw is 0 to 99, so about 70 in 100 attempts aim at a due task.
        if (random.bounded(100) < 70) {
            // Staff come to the equipment whose job is due.
            q.prepare("SELECT t.id FROM " + table("task") +
                      " t WHERE t.status = 0 AND t.dt_begin <= ? AND t.dt_expire >= ?");
            q.setParam(0, now);
            q.setParam(1, now);
            if (const int task = pick(ids(q))) {
                reader =
                    q.scalar("SELECT reader_id FROM " + table("task") + " WHERE id = ?", {task})
                        .toInt();
                q.prepare("SELECT c.id FROM " + table("card") + " c JOIN " + table("taskperson") +
                          " tp ON tp.person_id = c.person_id WHERE tp.task_id = ? AND "
                          "c.deleted = 0");
                q.setParam(0, task);
                card = pick(ids(q));
            }
        }
        // Covers the other draws, a lack of due tasks, and a task whose people have no usable
        // card. Both values are picked afresh, even if a reader was already found.
        if (reader == 0 || card == 0) {
            q.prepare("SELECT id FROM " + table("reader") + " WHERE isgroup = 0 AND deleted = 0");
            reader = pick(ids(q));
            q.prepare("SELECT id FROM " + table("card") + " WHERE deleted = 0");
            card = pick(ids(q));
        }
        scope.commit();
    }
    // Still 0 only when there is no usable reader or card at all.
    if (reader == 0 || card == 0)
        return std::nullopt;
    return Record(reader, card, now);
}

// Only queues the reading, so the calling thread does no database work.
void CardArchive::Present(const QString &idname, int cardId) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        presented_.emplace_back(idname, cardId);
    }
    wake_.notify_all();
}

// Writing 57 to "R1.test.card" presents card 57 at reader "R1". Zero or less presents nothing but
// still counts as handled. The hook keeps a pointer to this archive, so the archive must outlive
// its use by the plant.
void CardArchive::AddControlTags(TagStore &store, Plant &plant, const QStringList &readerIdnames) {
    static const QString suffix = QStringLiteral(".test.card");
    for (const QString &idname : readerIdnames)
        store.Put(idname + suffix, 2, 0);
    plant.SetWriteHook([this](const QString &name, int32_t value) {
        if (!name.endsWith(suffix))
            return false;
        if (value > 0)
            Present(name.chopped(suffix.size()), value);
        return true;
    });
}

// Call it once: assigning to a std::thread that is still joinable terminates the program.
void CardArchive::Run(int everyMs, bool simulate) {
    worker_ = std::thread([this, everyMs, simulate] { work(everyMs, simulate); });
}

void CardArchive::work(int everyMs, bool simulate) {
    QTextStream err(stderr);
    QRandomGenerator random(QRandomGenerator::global()->generate());
    // Starting from the current time makes the first cycle due at once.
    auto next = std::chrono::steady_clock::now();
    FailureLog failures(QStringLiteral("card archive"));
    std::unique_lock<std::mutex> lock(lock_);
    while (!stop_) {
        wake_.wait_until(lock, next, [this] { return stop_ || !presented_.empty(); });
        if (stop_)
            break;
        std::deque<std::pair<QString, int>> presented;
        // The queue is taken over under the mutex, so Present can go on adding while the database
        // work runs unlocked.
        presented.swap(presented_);
        // A wake-up by a presented card before its time is not due: it skips the expiry and the
        // simulation and leaves the schedule alone.
        const bool due = std::chrono::steady_clock::now() >= next;
        lock.unlock();
        try {
            const QDateTime now = QDateTime::currentDateTime();
            if (!presented.empty() || due)
                db();
            for (const auto &[idname, card] : presented) {
                if (const int reader = ReaderId(idname))
                    Record(reader, card, now);
                else
                    err << "plantsim: no reader " << idname << '\n';
            }
            if (due) {
                ExpireOverdue(now);
                if (simulate)
                    SimulateReading(now, random);
            }
            failures.succeeded();
        } catch (const Error &e) {
            // An Error ends this cycle's work but not the thread; the next cycle attaches again.
            failures.failed(e.text());
        }
        err.flush();
        // Another process may want the file between cycles: the embedded engine lets only one
        // process open it at a time.
        Release();
        // The mutex must be held again for the loop test and the wait. The next time counts from
        // the end of the work: with everyMs 1000 and 300 ms of work, cycles start about 1300 ms
        // apart.
        lock.lock();
        if (due)
            next = std::chrono::steady_clock::now() + std::chrono::milliseconds(everyMs);
    }
}
