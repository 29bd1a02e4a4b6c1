#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class IniFile;
class TPortHolder;
class TBaseModule;

// One tag of an import module, at its position in the server's list. Value and Props are
// written by the worker and read by anyone; the write request fields sit under the module's
// write lock, with a generation count so that a request made while the previous one was on the
// wire is not cleared by the worker.
struct TWorkRec {
    TBaseModule *Owner = nullptr;
    std::atomic<int32_t> Value{0};
    std::atomic<uint8_t> Props{0};
    QString IdText;
    QString Name;
    // Under the write lock:
    int32_t WriteValue = 0;
    uint32_t WriteGen = 0;
    uint8_t FlagToSend = 0;
    uint32_t FlagGen = 0;
    // Read without the lock to skip idle records quickly.
    std::atomic<bool> WritePending{false};
    std::atomic<bool> FlagPending{false};
};

// A status value of the module published under "SYSTEM.".
struct TModuleStatusRec {
    QString Name;
    bool IsBool = false;
    std::function<int()> Source;
    int Value = 0;
    bool Changed = false;
};

// A module of a port holder: owns the tag records and speaks the protocol in Cycle().
class TBaseModule {
  public:
    TBaseModule();
    virtual ~TBaseModule();
    TBaseModule(const TBaseModule &) = delete;
    TBaseModule &operator=(const TBaseModule &) = delete;

    virtual void Cycle() { UpdateStatus(); }
    virtual void Emulate();
    virtual void LoadSettings(const IniFile &ini, const QString &section);
    virtual void Prepare();
    virtual void SaveSettings(IniFile &ini, const QString &section) const;
    virtual void ClearTags();
    virtual QString TagFullName(int i) const;
    virtual QString Caption() const;
    virtual QString TypeName() const { return QStringLiteral("BaseModule"); }
    virtual QString ClassName() const { return QStringLiteral("TBaseModule"); }
    // The holder's worker found the link again after losing it.
    virtual void Reconnected() {}
    void UpdateStatus();

    TPortHolder *Holder() const { return holder_; }
    void SetHolder(TPortHolder *holder) { holder_ = holder; }

    // Published after the records are in place, so that readers on other threads may index
    // below it.
    int TagCount() const { return tagCount_.load(std::memory_order_acquire); }
    // Changes whenever the records are replaced or cleared: positions looked up before are stale.
    int ListVersion() const { return listVersion_.load(std::memory_order_acquire); }
    const TWorkRec &Record(int i) const { return records_[static_cast<size_t>(i)]; }
    // Write requests from the user-interface thread.
    void RequestWrite(int i, int32_t value);
    void RequestFlag(int i, uint8_t flag);
    // Forgets the writes and flags not yet sent, so that a command given while the link was
    // down never reaches the plant late; the names of the tags they were for.
    QStringList DropPendingWrites();
    const std::vector<TModuleStatusRec> &StatusItems() const { return status_; }

    QString Name = QStringLiteral("Module");
    QString Descr;
    int Addr = 0;
    bool Enable = true;
    bool Emmu = false;
    int Retr = 5;
    std::atomic<int> ErrorCount{-1};
    std::atomic<bool> ErrorFlag{false};
    std::atomic<int> TimePeriod{0};
    std::atomic<int> CycleCount{0}; // cycles run since creation, for tools that wait for data

  protected:
    void registerStatus(const QString &name, bool isBool, std::function<int()> source);
    void clearStatus() { status_.clear(); }
    TWorkRec &rec(int i) { return records_[static_cast<size_t>(i)]; }
    // New empty records; TagCount() reads 0 until publishRecords() once they are filled in.
    void setRecordCount(int count);
    void publishRecords();
    // Takes a pending write; false when none. The generation lets doneWrite() keep newer ones.
    bool takeWrite(int i, int32_t &value, uint32_t &gen);
    void doneWrite(int i, uint32_t gen);
    bool takeFlag(int i, uint8_t &flag, uint32_t &gen);
    void doneFlag(int i, uint32_t gen);

    std::vector<TWorkRec> records_;

  private:
    std::atomic<int> tagCount_{0};
    std::atomic<int> listVersion_{0};
    TPortHolder *holder_ = nullptr;
    std::vector<TModuleStatusRec> status_;
    std::mutex writeLock_;
    int emulateCalls_ = 0;
};
