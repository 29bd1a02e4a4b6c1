/*
 * Keeps a module's tag records and status values and passes write requests from the user-interface
 * thread to the worker. Requests are stored in the records under writeLock_; the worker takes one,
 * sends it and reports it done with the generation it took, which protects a newer request made
 * meanwhile. Records are replaced by setRecordCount(), filled in, then made visible by
 * publishRecords().
 */
#include "dataclient/BaseModule.h"

#include "base/IniFile.h"

#include <QRandomGenerator>

TBaseModule::TBaseModule() = default;
TBaseModule::~TBaseModule() = default;

void TBaseModule::Emulate() {
    if (!Enable)
        return;
    // The first calls after Prepare play a module that is still starting up.
    if (emulateCalls_ < 4) {
        ++emulateCalls_;
        // The four start-up calls give -2, -3, -4 and -5; the fifth sets 0 and begins to serve
        // writes.
        ErrorCount = -1 - emulateCalls_;
        return;
    }
    ErrorCount = 0;
    for (int i = 0; i < TagCount(); ++i) {
        int32_t value;
        uint32_t gen;
        // A pending write is echoed into Value, as if the device had accepted it and reported it
        // back.
        if (takeWrite(i, value, gen)) {
            rec(i).Value = value;
            doneWrite(i, gen);
        }
    }
    TimePeriod = static_cast<int>(QRandomGenerator::global()->bounded(500));
    UpdateStatus();
}

void TBaseModule::LoadSettings(const IniFile &ini, const QString &section) {
    // The address is hexadecimal text: "1F" gives 31, and a missing key or unreadable text gives
    // 0. The other keys keep the member's present value when absent.
    Addr = ini.readString(section, QStringLiteral("Addr"), QStringLiteral("00")).toInt(nullptr, 16);
    Name = ini.readString(section, QStringLiteral("Name"), Name);
    Descr = ini.readString(section, QStringLiteral("Descr"), Descr);
    Enable = ini.readBool(section, QStringLiteral("Enable"), Enable);
    Emmu = ini.readBool(section, QStringLiteral("Emmu"), Emmu);
    Retr = ini.readInteger(section, QStringLiteral("Retr"), Retr);
}

void TBaseModule::SaveSettings(IniFile &ini, const QString &section) const {
    ini.writeString(section, QStringLiteral("ClassName"), ClassName());
    // Writes the low byte as two uppercase hex digits, the form LoadSettings() parses: 10 is saved
    // as "0A".
    ini.writeString(section, QStringLiteral("Addr"),
                    QString::number(Addr & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    ini.writeString(section, QStringLiteral("Name"), Name);
    ini.writeString(section, QStringLiteral("Descr"), Descr);
    ini.writeBool(section, QStringLiteral("Enable"), Enable);
    ini.writeBool(section, QStringLiteral("Emmu"), Emmu);
    ini.writeInteger(section, QStringLiteral("Retr"), Retr);
}

void TBaseModule::Prepare() {
    ErrorCount = -1;
    emulateCalls_ = 0;
    // Without this a second Prepare() would register the same names twice.
    clearStatus();
    registerStatus(QStringLiteral("ErrorCount"), false, [this] { return ErrorCount.load(); });
    registerStatus(QStringLiteral("ErrorFlag"), true, [this] { return ErrorFlag ? 1 : 0; });
    registerStatus(QStringLiteral("NetAddr"), false, [this] { return Addr; });
    registerStatus(QStringLiteral("TimePeriod"), false, [this] { return TimePeriod.load(); });
    UpdateStatus();
}

void TBaseModule::setRecordCount(int count) {
    // The count drops to 0 before the records are replaced, so a reader that checks TagCount()
    // finds nothing to index meanwhile.
    tagCount_.store(0, std::memory_order_release);
    // A new vector is built at full size because records hold atomics and cannot be moved one by
    // one, which a resize would require.
    records_ = std::vector<TWorkRec>(static_cast<size_t>(count));
    for (TWorkRec &r : records_)
        r.Owner = this;
}

void TBaseModule::publishRecords() {
    // The release store pairs with the acquire load in TagCount(): whoever sees the new count also
    // sees the filled records. The version then tells callers to look their positions up again.
    tagCount_.store(int(records_.size()), std::memory_order_release);
    listVersion_.fetch_add(1, std::memory_order_acq_rel);
}

void TBaseModule::ClearTags() {
    tagCount_.store(0, std::memory_order_release);
    listVersion_.fetch_add(1, std::memory_order_acq_rel);
    records_.clear();
    clearStatus();
}

QString TBaseModule::TagFullName(int i) const { return Name + QLatin1Char('.') + Record(i).Name; }

QString TBaseModule::Caption() const { return TypeName() + QStringLiteral(" - ") + Name; }

void TBaseModule::UpdateStatus() {
    for (TModuleStatusRec &item : status_) {
        const int v = item.Source();
        // Changed is relative to the previous call: after Prepare() ErrorCount goes from the
        // registered 0 to -1 and is marked, while an ErrorFlag still at 0 is not.
        item.Changed = v != item.Value;
        item.Value = v;
    }
}

void TBaseModule::registerStatus(const QString &name, bool isBool, std::function<int()> source) {
    status_.push_back({QStringLiteral("SYSTEM.") + name, isBool, std::move(source), 0, true});
}

void TBaseModule::RequestWrite(int i, int32_t value) {
    if (i < 0 || i >= TagCount())
        return;
    std::lock_guard<std::mutex> guard(writeLock_);
    TWorkRec &r = rec(i);
    // A second request before sending overwrites the first, so just the latest value goes out.
    r.WriteValue = value;
    ++r.WriteGen;
    r.WritePending = true;
}

void TBaseModule::RequestFlag(int i, uint8_t flag) {
    if (i < 0 || i >= TagCount())
        return;
    std::lock_guard<std::mutex> guard(writeLock_);
    TWorkRec &r = rec(i);
    r.FlagToSend = flag;
    ++r.FlagGen;
    // A zero flag withdraws one that is still waiting.
    r.FlagPending = flag != 0;
}

QStringList TBaseModule::DropPendingWrites() {
    QStringList dropped;
    std::lock_guard<std::mutex> guard(writeLock_);
    for (int i = 0; i < TagCount(); ++i) {
        TWorkRec &r = rec(i);
        // A tag with both a write and a flag waiting is listed once.
        if (!r.WritePending && !r.FlagPending)
            continue;
        r.WritePending = false;
        r.FlagPending = false;
        r.FlagToSend = 0;
        dropped << TagFullName(i);
    }
    return dropped;
}

bool TBaseModule::takeWrite(int i, int32_t &value, uint32_t &gen) {
    TWorkRec &r = rec(i);
    if (!r.WritePending)
        return false;
    std::lock_guard<std::mutex> guard(writeLock_);
    value = r.WriteValue;
    gen = r.WriteGen;
    // Pending is read again under the lock, as DropPendingWrites() may have cleared it since the
    // quick test.
    return r.WritePending;
}

void TBaseModule::doneWrite(int i, uint32_t gen) {
    std::lock_guard<std::mutex> guard(writeLock_);
    TWorkRec &r = rec(i);
    // If generation 5 was taken and a new request made it 6 during sending, the numbers differ and
    // the write stays pending for the next round.
    if (r.WriteGen == gen)
        r.WritePending = false;
}

bool TBaseModule::takeFlag(int i, uint8_t &flag, uint32_t &gen) {
    TWorkRec &r = rec(i);
    if (!r.FlagPending)
        return false;
    std::lock_guard<std::mutex> guard(writeLock_);
    flag = r.FlagToSend;
    gen = r.FlagGen;
    // The flag itself is the answer: a drop or a zero request since the quick test leaves it 0.
    return flag != 0;
}

void TBaseModule::doneFlag(int i, uint32_t gen) {
    std::lock_guard<std::mutex> guard(writeLock_);
    TWorkRec &r = rec(i);
    if (r.FlagGen == gen) {
        r.FlagToSend = 0;
        r.FlagPending = false;
    }
}
