#pragma once

#include "dataclient/BaseModule.h"
#include "dataclient/TcpLink.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class IniFile;
class TTcpPortHolder;

// Owns a connection and a worker thread that runs its modules' cycles.
class TPortHolder {
  public:
    TPortHolder();
    virtual ~TPortHolder();
    TPortHolder(const TPortHolder &) = delete;
    TPortHolder &operator=(const TPortHolder &) = delete;

    virtual bool CanAddModule() { return true; }
    virtual TBaseModule *AddModule(std::unique_ptr<TBaseModule> module);
    virtual void RemoveModule(TBaseModule *module);
    virtual int Query(int i, QString &text);
    virtual QString Caption() const { return QStringLiteral("Abstact Port Holder"); }
    virtual void LoadSettings(const IniFile &ini, const QString &section);
    virtual void SaveSettings(IniFile &ini, const QString &section) const;
    virtual QString ClassName() const { return QStringLiteral("TPortHolder"); }
    virtual bool Open() { return true; }
    virtual void StartWork() { Active = true; }
    virtual void StopWork();
    virtual void Close();
    // The TCP holder this is, for modules that speak over its connection.
    virtual TTcpPortHolder *AsTcp() { return nullptr; }

    int ModuleCount() const { return static_cast<int>(modules_.size()); }
    TBaseModule *Module(int i) const { return modules_[static_cast<size_t>(i)].get(); }
    // Stops the worker, waits for it and runs Close() on the calling thread.
    void JoinWorker();

    bool Enable = true;
    int Period = 500;
    bool EmmulateMode = false;
    std::atomic<bool> Active{false};
    bool Opened = false;
    std::atomic<bool> Running{false};

  protected:
    // Sleeps until the period after loopStart has passed or the holder stops being Active.
    void waitPeriod(qint64 loopStart);
    void wake();

    std::vector<std::unique_ptr<TBaseModule>> modules_;
    std::thread worker_;

  private:
    std::mutex sleepLock_;
    std::condition_variable sleeper_;
};

// The worker of a TCP holder: cycles while connected, reconnects while not.
class TTcpPortThread {
  public:
    explicit TTcpPortThread(TTcpPortHolder &holder) : holder_(holder) {}
    // lastAttempt: when the link was last tried (steady ms); the next try waits TimeReconnect.
    void Run(qint64 lastAttempt);

  private:
    TTcpPortHolder &holder_;
};

class TTcpPortHolder : public TPortHolder {
  public:
    TTcpPortHolder();
    ~TTcpPortHolder() override;

    bool CanAddModule() override;
    QString Caption() const override;
    void LoadSettings(const IniFile &ini, const QString &section) override;
    void SaveSettings(IniFile &ini, const QString &section) const override;
    QString ClassName() const override { return QStringLiteral("TTcpPortHolder"); }
    bool Open() override;
    // Starts the worker, which reconnects while the link is down, also after a failed Open().
    void StartWork() override;
    // Open() and StartWork() with the connecting done by the worker: returns at once.
    void StartInBackground();
    // The first connection attempt of StartInBackground() has not ended yet.
    bool Connecting() const { return Active && !firstAttemptDone_; }
    void StopWork() override;
    void Close() override;
    TTcpPortHolder *AsTcp() override { return this; }
    bool TestConnect();
    void TestDisconnect();
    QByteArray SendLine(const QByteArray &line);

    // The connection while one exists and is open; used by the module on the worker thread.
    TcpLink *Link() { return link_ && link_->IsOpen() ? link_.get() : nullptr; }
    // Connects the link and checks the greeting; false (link closed) on any failure.
    bool ConnectAndGreet();
    // A failed exchange: closes the link, so that the worker reconnects, and keeps the reason.
    void LinkFailed(const QString &reason);
    // Why the link was last closed or could not be opened; empty while all went well.
    QString LastError() const;

    QString Host = QStringLiteral("localhost");
    int Port = 3033;
    int TimeReconnect = 60;
    std::atomic<int> HostError{1};
    int FailedReconnects = 0;
    int ReadTimeout = 60000;    // every read after the greeting
    int ConnectTimeout = 10000; // keeps an unreachable host from blocking for minutes

  private:
    friend class TTcpPortThread;

    void setLastError(const QString &text);
    // Connects (unless emulating) and prepares the modules; Opened is the result.
    bool connectAndPrepare();
    void startWorker(bool connectFirst);

    std::unique_ptr<TcpLink> link_;
    std::atomic<bool> firstAttemptDone_{true};
    bool testOpen_ = false;
    mutable std::mutex errorLock_;
    QString lastError_;
};
