#pragma once

#include <QString>

#include <cstdint>
#include <memory>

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
    virtual void Start() = 0;
    virtual void Stop() = 0;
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
    class TTagRW *tag(int i) const;
    std::unique_ptr<TTelqotcpClient> client_;
    bool started_ = false;
};
