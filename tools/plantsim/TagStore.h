#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// The tags a simulated data server publishes: name, Telqo kind code (1..5) and an integer
// value. Shared by the servers' connection threads and the plant's clock.
class TagStore {
  public:
    struct Tag {
        QString name;
        int kind = 2;
        int32_t value = 0;
    };

    // Replaces the tag of that name (keeping its place) or appends it.
    void Put(const QString &name, int kind, int32_t value);
    void Remove(const QString &name);
    int Count() const;
    std::vector<Tag> Snapshot() const;
    // Bumped on every change of the list (names or kinds), so that servers can tell clients.
    uint64_t ListVersion() const { return listVersion_; }

    // A client's write: the write handler when set (the plant reacts), else the value is stored.
    void Write(const QString &name, int32_t value);
    void SetWriteHandler(std::function<void(const QString &, int32_t)> handler);
    // Positions of the names (-1 for a missing one) and the list version they hold for.
    uint64_t Positions(const QStringList &names, std::vector<int> &positions) const;
    // Values at the positions (0 for -1); false, reading nothing, when the list changed since
    // `version`.
    bool ValuesAt(const std::vector<int> &positions, uint64_t version,
                  std::vector<int32_t> &values) const;
    // Runs f on the tag values under the store's lock.
    void Update(const std::function<void(std::vector<Tag> &)> &f);
    void SetValue(const QString &name, int32_t value);
    int32_t Value(const QString &name) const;

  private:
    int find(const QString &name) const;
    void reindex();

    mutable std::mutex lock_;
    std::vector<Tag> tags_;
    QHash<QString, int> index_; // lower-case name -> position
    std::function<void(const QString &, int32_t)> writeHandler_;
    std::atomic<uint64_t> listVersion_{0};
};

// Switches that make the servers misbehave on purpose, for tests and for trying the client.
struct ServerFaults {
    std::atomic<int> closeAfterRequests{0};   // 0: never; else close a link after N requests
    std::atomic<int> delayMs{0};              // every answer this late
    std::atomic<int> corruptCrcReplies{0};    // the next N replies carry a wrong CRC
    std::atomic<bool> foreignSequence{false}; // Telqo: a reply with a foreign Seq first
    std::atomic<bool> crcUnknown{false};      // Hub: answer "400" to GETCRC
};
