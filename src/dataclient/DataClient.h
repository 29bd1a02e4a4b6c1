#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>

class ThubTcpClient;
class TTelqotcpClient;

// The live-data interface of the views: protocol kind, settings, start and stop, link state, tag
// lookup by name, typed reads and write requests by tag index. All calls come from the
// user-interface thread; the client's worker is the only writer of received values.
class TDataClient {
  public:
    enum Protocol { None = 0, Hub = 1, Telqo = 2 };

    virtual ~TDataClient() = default;
    virtual int ProtocolKind() const = 0;
    virtual void LoadSettings(const QString &file, const QString &section) = 0;
    virtual void SaveSettings(const QString &file, const QString &section) const = 0;
    virtual QString Host() const = 0;
    virtual int Port() const = 0;
    virtual QString Filter() const = 0;
    virtual bool Active() const = 0;
    virtual bool ListChanged() const = 0;
    virtual bool NoLink() const = 0;
    // Returns at once: the client connects on its own thread and, after a failed attempt or a
    // lost link, tries again every reconnect time.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // The first connection attempt after Start() has not ended yet.
    virtual bool Connecting() const { return false; }
    // Changes whenever the tag list is replaced: indices looked up before are to be looked up
    // again.
    virtual int ListVersion() const { return 0; }
    // Waits until the first attempt has ended (for tools without a window); false on time-out.
    bool WaitStarted(int timeoutMs) const;
    virtual int TagCount() const = 0;
    virtual QString TagName(int i) const = 0;
    virtual int TagIndex(const QString &name) const = 0;
    virtual int TagType(int i) const = 0;
    virtual bool GetBool(int i) const = 0;
    virtual int32_t GetInt(int i) const = 0;
    virtual int64_t GetInt64(int i) const = 0;
    virtual double GetDouble(int i) const = 0;
    virtual QString GetString(int i) const = 0;
    virtual bool IsValid(int i) const = 0;
    virtual void WriteBool(int i, bool b) = 0;
    virtual void WriteInt(int i, int32_t v) = 0;
    virtual void WriteInt64(int i, int64_t v) = 0;
    virtual void WriteDouble(int i, double d) = 0;
    virtual void WriteString(int i, const QString &s) = 0;
    virtual uint8_t TagAux(int) const { return 0; }
    virtual uint8_t TagProps(int) const { return 0; }
    virtual void SetTagFlag(int, uint8_t) {}
    // The settings dialog's "Тест": whether a connection with these settings can be made.
    virtual bool TestConnection() = 0;

    // A new client of the protocol, or nullptr for None and unknown numbers.
    static std::unique_ptr<TDataClient> Create(int protocol);
};

class TDataClientHubsvrtcp : public TDataClient {
  public:
    TDataClientHubsvrtcp();
    ~TDataClientHubsvrtcp() override;
    ThubTcpClient &InnerClient() { return *client_; }

    int ProtocolKind() const override { return Hub; }
    void LoadSettings(const QString &file, const QString &section) override;
    void SaveSettings(const QString &file, const QString &section) const override;
    QString Host() const override;
    int Port() const override;
    QString Filter() const override;
    bool Active() const override;
    bool ListChanged() const override { return false; }
    bool NoLink() const override;
    void Start() override;
    void Stop() override;
    bool Connecting() const override;
    int ListVersion() const override;
    int TagCount() const override;
    QString TagName(int i) const override;
    int TagIndex(const QString &name) const override;
    int TagType(int) const override { return 2; }
    bool GetBool(int i) const override { return value(i) != 0; }
    int32_t GetInt(int i) const override { return value(i); }
    int64_t GetInt64(int i) const override { return value(i); }
    double GetDouble(int i) const override { return value(i); }
    QString GetString(int i) const override { return QString::number(value(i)); }
    bool IsValid(int) const override { return true; }
    void WriteBool(int i, bool b) override;
    void WriteInt(int i, int32_t v) override;
    void WriteInt64(int i, int64_t v) override;
    void WriteDouble(int i, double d) override;
    void WriteString(int i, const QString &s) override;
    uint8_t TagProps(int i) const override;
    void SetTagFlag(int i, uint8_t flag) override;
    bool TestConnection() override;

  private:
    int32_t value(int i) const;
    std::unique_ptr<ThubTcpClient> client_;
};

class TDataClientTelqotcp : public TDataClient {
  public:
    TDataClientTelqotcp();
    ~TDataClientTelqotcp() override;
    TTelqotcpClient &InnerClient() { return *client_; }

    int ProtocolKind() const override { return Telqo; }
    void LoadSettings(const QString &file, const QString &section) override;
    void SaveSettings(const QString &file, const QString &section) const override;
    QString Host() const override;
    int Port() const override;
    QString Filter() const override;
    bool Active() const override { return started_; }
    bool ListChanged() const override;
    bool NoLink() const override;
    void Start() override;
    void Stop() override;
    bool Connecting() const override { return started_ && connecting_; }
    int ListVersion() const override { return listVersion_; }
    int TagCount() const override;
    QString TagName(int i) const override;
    int TagIndex(const QString &name) const override;
    int TagType(int i) const override;
    bool GetBool(int i) const override;
    int32_t GetInt(int i) const override;
    int64_t GetInt64(int i) const override;
    double GetDouble(int i) const override;
    QString GetString(int i) const override;
    bool IsValid(int i) const override;
    void WriteBool(int i, bool b) override;
    void WriteInt(int i, int32_t v) override;
    void WriteInt64(int i, int64_t v) override;
    void WriteDouble(int i, double d) override;
    void WriteString(int i, const QString &s) override;
    bool TestConnection() override;

  private:
    // Connects, and after every failure or lost link connects again TimeReconnect later.
    void supervise();
    // Runs f on tag i while no connection attempt changes the table; the default while one does
    // (the window never waits for the network) or for a bad index.
    template <typename R, typename F> R withTag(int i, R missing, F f) const;

    std::unique_ptr<TTelqotcpClient> client_;
    bool started_ = false;
    // Held exclusively while a connection attempt loads the tag list into the table.
    mutable std::shared_mutex tableLock_;
    std::thread supervisor_;
    std::atomic<bool> connecting_{false};
    std::atomic<bool> stop_{false};
    std::atomic<int> listVersion_{0};
    std::mutex sleepLock_;
    std::condition_variable sleeper_;
};
