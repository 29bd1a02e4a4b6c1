/*
 * Adapts two protocol clients, Hub and Telqo, to one interface of settings, link state and typed
 * tag access by index. The Hub adapter forwards to its inner client, whose records hold one 32-bit
 * value per tag. The Telqo adapter runs a supervisor thread that connects, watches the link and
 * reconnects; Start launches it and Stop joins it. Its tag accessors share tableLock_ with that
 * thread and return a default instead of waiting while a connection attempt holds the lock.
 */
#include "dataclient/DataClient.h"

#include "base/IniFile.h"
#include "dataclient/TagConvert.h"
#include "dataclient/TelqotcpClient.h"
#include "dataclient/hubTcpClient.h"

#include <algorithm>
#include <chrono>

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

// Polls Connecting() every 5 ms against a steady clock, so a change of the system time does not
// move the deadline. True means only that the first attempt is over, not that it succeeded;
// NoLink() tells that.
bool TDataClient::WaitStarted(int timeoutMs) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Connecting()) {
        // Tested after Connecting(), so an attempt that has already ended gives true even with a
        // time-out of 0.
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Hub: values are the records' 32-bit words; a bad index reads 0 and writes nothing.

TDataClientHubsvrtcp::TDataClientHubsvrtcp() : client_(std::make_unique<ThubTcpClient>()) {}
// Defined here because deleting through the unique_ptr needs the complete ThubTcpClient, which the
// header only forward-declares.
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
void TDataClientHubsvrtcp::Start() { client_->StartInBackground(); }
void TDataClientHubsvrtcp::Stop() { client_->Stop(); }
bool TDataClientHubsvrtcp::Connecting() const { return client_->Connecting(); }
int TDataClientHubsvrtcp::ListVersion() const { return client_->Module().ListVersion(); }
int TDataClientHubsvrtcp::TagCount() const { return client_->Module().TagCount(); }

QString TDataClientHubsvrtcp::TagName(int i) const {
    return i >= 0 && i < TagCount() ? client_->Module().Record(i).Name : QString();
}

int TDataClientHubsvrtcp::TagIndex(const QString &name) const {
    return client_->Module().TagIndex(name);
}

// The header's typed getters all go through here, so a bad index reads as false, 0 or the text
// "0", not as an empty string.
int32_t TDataClientHubsvrtcp::value(int i) const {
    return i >= 0 && i < TagCount() ? client_->Module().Record(i).Value.load() : 0;
}

void TDataClientHubsvrtcp::WriteBool(int i, bool b) { WriteInt(i, b ? 1 : 0); }
void TDataClientHubsvrtcp::WriteInt(int i, int32_t v) { client_->Module().RequestWrite(i, v); }
// Keeps the low 32 bits: 4294967301 (0x100000005) is written as 5.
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

// The result is taken before TestDisconnect(), which runs after a failed attempt as well.
bool TDataClientHubsvrtcp::TestConnection() {
    TTcpPortHolder &holder = client_->Holder();
    const bool ok = holder.TestConnect();
    holder.TestDisconnect();
    return ok;
}

// Telqo: the tags carry their own conversions and locks; a bad index reads defaults.

TDataClientTelqotcp::TDataClientTelqotcp() : client_(std::make_unique<TTelqotcpClient>()) {}
// Destroying a std::thread that is still joinable terminates the program, so the supervisor is
// joined first.
TDataClientTelqotcp::~TDataClientTelqotcp() { Stop(); }

// Each field's current value is passed as the fallback for its key, so repeated loads build on
// what the client already holds.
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
    c.TimeReconnect = ini.readInteger(section, QStringLiteral("tlcl_reconnect"), c.TimeReconnect);
}

// Writes the same ten keys LoadSettings reads; a new field has to be added to both or it is lost
// between save and load.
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
    ini.writeInteger(section, QStringLiteral("tlcl_reconnect"), c.TimeReconnect);
}

QString TDataClientTelqotcp::Host() const { return client_->Host; }
int TDataClientTelqotcp::Port() const { return client_->Port; }
QString TDataClientTelqotcp::Filter() const { return client_->Filter; }
bool TDataClientTelqotcp::ListChanged() const { return client_->ListChanged(); }
bool TDataClientTelqotcp::NoLink() const { return !client_->Connected(); }

void TDataClientTelqotcp::Start() {
    // Assigning a new thread to a supervisor_ that still runs would terminate the program, so a
    // second Start() does nothing.
    if (started_)
        return;
    started_ = true; // also while the connection is not there: the views see NoLink
    stop_ = false;
    // Set here and not in the thread, so that Connecting() is already true when Start() returns;
    // otherwise WaitStarted() could return before the attempt had begun.
    connecting_ = true;
    client_->ClearInterrupt();
    supervisor_ = std::thread([this] { supervise(); });
}

// Blocks until the supervisor has ended. The order matters: raise stop_, wake the thread from
// either kind of wait, join it, and only then disconnect.
void TDataClientTelqotcp::Stop() {
    if (!started_)
        return;
    started_ = false;
    {
        // Taking the lock the supervisor waits with keeps stop_ from changing between its test and
        // its sleep; the notification would be lost there and the join could last a whole
        // reconnect time.
        std::lock_guard<std::mutex> guard(sleepLock_);
        stop_ = true;
    }
    sleeper_.notify_all();
    // The notification reaches only a supervisor waiting on sleeper_; one that is inside Connect()
    // has to be interrupted through the client.
    client_->Interrupt();
    if (supervisor_.joinable())
        supervisor_.join();
    client_->Disconnect();
    // TestConnection() calls Connect() without clearing anything itself, so the interrupt request
    // is withdrawn here.
    client_->ClearInterrupt();
    connecting_ = false;
}

// One round is an attempt, a watch while the link holds, and a pause. A failed attempt finds no
// link to watch and goes straight to the pause.
void TDataClientTelqotcp::supervise() {
    using namespace std::chrono;
    for (;;) {
        {
            // Held for the whole attempt. The version is raised before the lock is released, so
            // whoever gets into the new table can already see the new number.
            std::unique_lock<std::shared_mutex> table(tableLock_);
            if (client_->Connect())
                ++listVersion_;
        }
        // Not set again for later rounds: Connecting() speaks of the first attempt after Start()
        // only.
        connecting_ = false;
        // Watch the worker; the next attempt comes TimeReconnect after the last sign of life.
        std::unique_lock<std::mutex> lock(sleepLock_);
        // Only Stop() notifies sleeper_, so a lost link is found by polling. The clamp bounds the
        // step: a Period of 5 polls every 10 ms, one of 1000 every 100 ms.
        while (!stop_ && client_->Connected())
            sleeper_.wait_for(lock, milliseconds(std::clamp(client_->Period, 10, 100)));
        // A negative TimeReconnect counts as 0, which means the next attempt follows at once.
        const auto next = steady_clock::now() + seconds(std::max(client_->TimeReconnect, 0));
        // The predicate keeps a spurious wake-up from shortening the pause, and ends it at once if
        // stop_ was raised during the attempt or the watch. The lock is dropped at the end of the
        // round, so Stop() can take it during the next Connect().
        if (sleeper_.wait_until(lock, next, [this] { return stop_.load(); }))
            return;
    }
}

// The shared lock is held while f runs, so the table cannot be reloaded under the tag. It guards
// the table and not the values, which is why writes use it in shared mode too.
template <typename R, typename F> R TDataClientTelqotcp::withTag(int i, R missing, F f) const {
    std::shared_lock<std::shared_mutex> table(tableLock_, std::try_to_lock);
    // Ownership is tested first, so the table is not touched at all without the lock.
    if (!table.owns_lock() || i < 0 || i >= client_->Tags().Count())
        return missing;
    return f(*client_->Tags().Items(i));
}

// Reads 0 during a connection attempt, so a loop over the tags then sees an empty list.
int TDataClientTelqotcp::TagCount() const {
    std::shared_lock<std::shared_mutex> table(tableLock_, std::try_to_lock);
    return table.owns_lock() ? client_->Tags().Count() : 0;
}

QString TDataClientTelqotcp::TagName(int i) const {
    return withTag(i, QString(), [](const TTagRW &t) { return t.Name(); });
}
// The -1 given without the lock says nothing about the name; the same lookup may succeed once the
// attempt has ended.
int TDataClientTelqotcp::TagIndex(const QString &name) const {
    std::shared_lock<std::shared_mutex> table(tableLock_, std::try_to_lock);
    return table.owns_lock() ? client_->Tags().IndexOf(name) : -1;
}
// Drops bit 7 of the type: 0x83 is reported as 3.
int TDataClientTelqotcp::TagType(int i) const {
    return withTag(i, 0, [](const TTagRW &t) { return t.TagType() & 0x7F; });
}
bool TDataClientTelqotcp::GetBool(int i) const {
    return withTag(i, false, [](const TTagRW &t) { return t.AsBool(); });
}
int32_t TDataClientTelqotcp::GetInt(int i) const {
    return withTag(i, int32_t(0), [](const TTagRW &t) { return t.AsInt(); });
}
int64_t TDataClientTelqotcp::GetInt64(int i) const {
    return withTag(i, int64_t(0), [](const TTagRW &t) { return t.AsInt64(); });
}
double TDataClientTelqotcp::GetDouble(int i) const {
    return withTag(i, 0.0, [](const TTagRW &t) { return t.AsDouble(); });
}
QString TDataClientTelqotcp::GetString(int i) const {
    return withTag(i, QString(), [](const TTagRW &t) { return t.AsString(); });
}
// Also false during a connection attempt, whatever the tag's own state.
bool TDataClientTelqotcp::IsValid(int i) const {
    return withTag(i, false, [](const TTagRW &t) { return t.State() == TTag::StateValid; });
}
// A write asked for while a connection attempt rebuilds the table is dropped, as one to a tag
// the server does not list.
void TDataClientTelqotcp::WriteBool(int i, bool b) {
    // The 0 is a dummy: withTag needs a value of type R to return, and the write has none.
    withTag(i, 0, [b](TTagRW &t) {
        t.WriteBool(b);
        return 0;
    });
}
void TDataClientTelqotcp::WriteInt(int i, int32_t v) {
    withTag(i, 0, [v](TTagRW &t) {
        t.WriteInt(v);
        return 0;
    });
}
void TDataClientTelqotcp::WriteInt64(int i, int64_t v) {
    withTag(i, 0, [v](TTagRW &t) {
        t.WriteInt64(v);
        return 0;
    });
}
void TDataClientTelqotcp::WriteDouble(int i, double d) {
    withTag(i, 0, [d](TTagRW &t) {
        t.WriteDouble(d);
        return 0;
    });
}
void TDataClientTelqotcp::WriteString(int i, const QString &s) {
    // Capturing by reference is enough, since f runs before withTag returns.
    withTag(i, 0, [&s](TTagRW &t) {
        t.WriteString(s);
        return 0;
    });
}

bool TDataClientTelqotcp::TestConnection() {
    // While started, the inner client is in the supervisor's hands, so the test reports the
    // present link and makes no second connection.
    if (started_)
        return !NoLink();
    // The dialog's own client: one attempt, waited for.
    const bool ok = client_->Connect();
    client_->Disconnect();
    return ok;
}
