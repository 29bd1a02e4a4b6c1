#include "dataclient/DataClient.h"

#include "base/IniFile.h"
#include "dataclient/TagConvert.h"
#include "dataclient/TelqotcpClient.h"
#include "dataclient/hubTcpClient.h"

std::unique_ptr<TDataClient> TDataClient::Create(int protocol) {
    switch (protocol) {
    case Hub:
        return std::make_unique<TDataClientHubsvrtcp>();
    case Telqo:
        return std::make_unique<TDataClientTelqotcp>();
    default:
        return nullptr;
    }
}

// Hub: values are the records' 32-bit words; a bad index reads 0 and writes nothing.

TDataClientHubsvrtcp::TDataClientHubsvrtcp() : client_(std::make_unique<ThubTcpClient>()) {}
TDataClientHubsvrtcp::~TDataClientHubsvrtcp() = default;

void TDataClientHubsvrtcp::LoadSettings(const QString &file, const QString &section) {
    client_->LoadSettings(file, section);
}
void TDataClientHubsvrtcp::SaveSettings(const QString &file, const QString &section) const {
    client_->SaveSettings(file, section);
}
QString TDataClientHubsvrtcp::Host() const { return client_->Holder().Host; }
int TDataClientHubsvrtcp::Port() const { return client_->Holder().Port; }
QString TDataClientHubsvrtcp::Filter() const { return client_->Module().TagFilterStr; }
bool TDataClientHubsvrtcp::Active() const { return client_->Active(); }
bool TDataClientHubsvrtcp::NoLink() const { return client_->Holder().HostError != 0; }
void TDataClientHubsvrtcp::Start() { client_->Start(); }
void TDataClientHubsvrtcp::Stop() { client_->Stop(); }
int TDataClientHubsvrtcp::TagCount() const { return client_->Module().TagCount(); }

QString TDataClientHubsvrtcp::TagName(int i) const {
    return i >= 0 && i < TagCount() ? client_->Module().Record(i).Name : QString();
}

int TDataClientHubsvrtcp::TagIndex(const QString &name) const {
    return client_->Module().TagIndex(name);
}

int32_t TDataClientHubsvrtcp::value(int i) const {
    return i >= 0 && i < TagCount() ? client_->Module().Record(i).Value.load() : 0;
}

void TDataClientHubsvrtcp::WriteBool(int i, bool b) { WriteInt(i, b ? 1 : 0); }
void TDataClientHubsvrtcp::WriteInt(int i, int32_t v) { client_->Module().RequestWrite(i, v); }
void TDataClientHubsvrtcp::WriteInt64(int i, int64_t v) { WriteInt(i, static_cast<int32_t>(v)); }
void TDataClientHubsvrtcp::WriteDouble(int i, double d) {
    WriteInt(i, tagconv::convert<int32_t>(d));
}
void TDataClientHubsvrtcp::WriteString(int i, const QString &s) {
    WriteInt(i, tagconv::TextToInt32(s));
}

uint8_t TDataClientHubsvrtcp::TagProps(int i) const {
    return i >= 0 && i < TagCount() ? client_->Module().Record(i).Props.load() : 0;
}

void TDataClientHubsvrtcp::SetTagFlag(int i, uint8_t flag) {
    client_->Module().RequestFlag(i, flag);
}

bool TDataClientHubsvrtcp::TestConnection() {
    TTcpPortHolder &holder = client_->Holder();
    const bool ok = holder.TestConnect();
    holder.TestDisconnect();
    return ok;
}

// Telqo: the tags carry their own conversions and locks; a bad index reads defaults.

TDataClientTelqotcp::TDataClientTelqotcp() : client_(std::make_unique<TTelqotcpClient>()) {}
TDataClientTelqotcp::~TDataClientTelqotcp() = default;

void TDataClientTelqotcp::LoadSettings(const QString &file, const QString &section) {
    const IniFile ini(file);
    TTelqotcpClient &c = *client_;
    c.Filter = ini.readString(section, QStringLiteral("tlcl_filter"), c.Filter);
    c.Descr = ini.readString(section, QStringLiteral("tlcl_descr"), c.Descr);
    c.Host = ini.readString(section, QStringLiteral("tlcl_host"), c.Host);
    c.Port = ini.readInteger(section, QStringLiteral("tlcl_port"), c.Port);
    c.Period = ini.readInteger(section, QStringLiteral("tlcl_period"), c.Period);
    c.Timeout = ini.readInteger(section, QStringLiteral("tlcl_timeout"), c.Timeout);
    c.Flags = ini.readInteger(section, QStringLiteral("tlcl_flags"), c.Flags);
    c.Auth = ini.readBool(section, QStringLiteral("tlcl_auth"), c.Auth);
    c.AuthKeyName = ini.readString(section, QStringLiteral("tlcl_auth_key_name"), c.AuthKeyName);
}

void TDataClientTelqotcp::SaveSettings(const QString &file, const QString &section) const {
    IniFile ini(file);
    const TTelqotcpClient &c = *client_;
    ini.writeString(section, QStringLiteral("tlcl_filter"), c.Filter);
    ini.writeString(section, QStringLiteral("tlcl_descr"), c.Descr);
    ini.writeString(section, QStringLiteral("tlcl_host"), c.Host);
    ini.writeInteger(section, QStringLiteral("tlcl_port"), c.Port);
    ini.writeInteger(section, QStringLiteral("tlcl_period"), c.Period);
    ini.writeInteger(section, QStringLiteral("tlcl_timeout"), c.Timeout);
    ini.writeInteger(section, QStringLiteral("tlcl_flags"), c.Flags);
    ini.writeBool(section, QStringLiteral("tlcl_auth"), c.Auth);
    ini.writeString(section, QStringLiteral("tlcl_auth_key_name"), c.AuthKeyName);
}

QString TDataClientTelqotcp::Host() const { return client_->Host; }
int TDataClientTelqotcp::Port() const { return client_->Port; }
QString TDataClientTelqotcp::Filter() const { return client_->Filter; }
bool TDataClientTelqotcp::ListChanged() const { return client_->ListChanged(); }
bool TDataClientTelqotcp::NoLink() const { return !client_->Connected(); }

void TDataClientTelqotcp::Start() {
    if (started_)
        return;
    client_->Connect();
    started_ = true; // also when the connection failed: the views see NoLink
}

void TDataClientTelqotcp::Stop() {
    if (!started_)
        return;
    started_ = false;
    client_->Disconnect();
}

int TDataClientTelqotcp::TagCount() const { return client_->Tags().Count(); }

TTagRW *TDataClientTelqotcp::tag(int i) const {
    return i >= 0 && i < TagCount() ? client_->Tags().Items(i) : nullptr;
}

QString TDataClientTelqotcp::TagName(int i) const {
    const TTagRW *t = tag(i);
    return t ? t->Name() : QString();
}
int TDataClientTelqotcp::TagIndex(const QString &name) const {
    return client_->Tags().IndexOf(name);
}
int TDataClientTelqotcp::TagType(int i) const {
    const TTagRW *t = tag(i);
    return t ? t->TagType() & 0x7F : 0;
}
bool TDataClientTelqotcp::GetBool(int i) const {
    const TTagRW *t = tag(i);
    return t && t->AsBool();
}
int32_t TDataClientTelqotcp::GetInt(int i) const {
    const TTagRW *t = tag(i);
    return t ? t->AsInt() : 0;
}
int64_t TDataClientTelqotcp::GetInt64(int i) const {
    const TTagRW *t = tag(i);
    return t ? t->AsInt64() : 0;
}
double TDataClientTelqotcp::GetDouble(int i) const {
    const TTagRW *t = tag(i);
    return t ? t->AsDouble() : 0.0;
}
QString TDataClientTelqotcp::GetString(int i) const {
    const TTagRW *t = tag(i);
    return t ? t->AsString() : QString();
}
bool TDataClientTelqotcp::IsValid(int i) const {
    const TTagRW *t = tag(i);
    return t && t->State() == TTag::StateValid;
}
void TDataClientTelqotcp::WriteBool(int i, bool b) {
    if (TTagRW *t = tag(i))
        t->WriteBool(b);
}
void TDataClientTelqotcp::WriteInt(int i, int32_t v) {
    if (TTagRW *t = tag(i))
        t->WriteInt(v);
}
void TDataClientTelqotcp::WriteInt64(int i, int64_t v) {
    if (TTagRW *t = tag(i))
        t->WriteInt64(v);
}
void TDataClientTelqotcp::WriteDouble(int i, double d) {
    if (TTagRW *t = tag(i))
        t->WriteDouble(d);
}
void TDataClientTelqotcp::WriteString(int i, const QString &s) {
    if (TTagRW *t = tag(i))
        t->WriteString(s);
}

bool TDataClientTelqotcp::TestConnection() {
    Start();
    const bool ok = !NoLink();
    Stop();
    return ok;
}
