#pragma once

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace fb {
class Database;
struct ConnectParams;
} // namespace fb

// The archiving side of the maintenance schema: stores the card readings of the plant's
// readers in "<prefix>_input" and closes the open task a reading completes; open tasks past
// their expiry become overdue. Statements run only on the thread that calls them (Run's worker
// once it runs).
class CardArchive {
  public:
    // Throws DbError, or Error for a prefix that is not a plain identifier.
    CardArchive(const fb::ConnectParams &params, const QString &prefix);
    ~CardArchive();
    CardArchive(const CardArchive &) = delete;
    CardArchive &operator=(const CardArchive &) = delete;

    struct Reading {
        int inputId = 0;
        int personId = 0; // the card's owner, 0 for an unbound card
        int taskId = 0;   // the task it closed, 0 for none
        int status = 0;   // the closed task's new status: 1 in time, 2 after its end
    };
    // A card presented at a reader at `at`: the reading, and the open task at that reader
    // whose time (start to expiry) holds `at` closed, when the card has an owner. Throws
    // DbError, or Error for an unknown card.
    Reading Record(int readerId, int cardId, const QDateTime &at);
    // Open tasks whose expiry has passed become overdue (3); how many.
    int ExpireOverdue(const QDateTime &now);
    // The reader whose name on the data server is `idname`; 0 when none.
    int ReaderId(const QString &idname);
    // One reading as the plant makes them: mostly a card of a person of an open task due now
    // at its reader, else any card at any reader. Nothing when there is no card or reader.
    std::optional<Reading> SimulateReading(const QDateTime &now, QRandomGenerator &random);

    // A worker that every `everyMs` marks overdue tasks and (when `simulate`) makes a reading,
    // and records the readings Present queues. Runs until destroyed.
    void Run(int everyMs, bool simulate);
    // Queues a card presented now at the reader named `idname` on the data server (the
    // control tag "<idname>.test.card" and the command line use it).
    void Present(const QString &idname, int cardId);

  private:
    QString table(const char *name) const;
    void work(int everyMs, bool simulate);

    std::unique_ptr<fb::Database> db_;
    QString prefix_;
    std::thread worker_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::pair<QString, int>> presented_;
    bool stop_ = false;
};
