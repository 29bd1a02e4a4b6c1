/*
 * Reads and commands plant controllers through tags of the data client. Each kind supplies a table
 * of tag suffixes paired with pointers to its index members; LookupTags fills those indices and
 * records the version of the client's list, and reads, writes and state texts then work by index.
 * EnsureTags has to run before values are used, because a replaced list makes the indices stale.
 * The Vantor kind also tracks a dosing task and sends Stop from Refresh once it is reached.
 * CreateCtrlModule picks the class from the type name.
 */
#include "ctrlmodules/CtrlModule.h"

#include "dataclient/DataClient.h"

#include <QStringList>

#include <algorithm>

TCtrlModuleBase::TCtrlModuleBase(int scale, DataClientSource source)
    : Scale(scale), source_(std::move(source)) {}

TDataClient *TCtrlModuleBase::ActiveClient() const {
    TDataClient *client = source_ ? source_() : nullptr;
    return client && client->Active() ? client : nullptr;
}

void TCtrlModuleBase::LookupTags() {
    TDataClient *client = ActiveClient();
    const QString prefix = TagPrefix();
    // The slots point at the object's own members, so a lookup writes the indices in place: the
    // prefix "M1" and the suffix ".State" ask for "M1.State".
    for (const auto &[suffix, index] : Tags())
        *index = client ? client->TagIndex(prefix + QLatin1String(suffix)) : -1;
    listVersion_ = client ? client->ListVersion() : -1;
}

void TCtrlModuleBase::EnsureTags() {
    // With no active client the old indices stay; reads give their defaults meanwhile, and a list
    // with another version triggers the lookup afterwards.
    const TDataClient *client = ActiveClient();
    if (client && client->ListVersion() != listVersion_)
        LookupTags();
}

// The default of 1 makes an unreachable client count as a broken link, like a raised flag.
bool TCtrlModuleBase::LinkOk() const { return errorFlag_ >= 0 && Read(errorFlag_, 1) == 0; }

int32_t TCtrlModuleBase::Read(int index, int32_t missing) const {
    TDataClient *client = index >= 0 ? ActiveClient() : nullptr;
    return client ? client->GetInt(index) : missing;
}

int32_t TCtrlModuleBase::ReadHalves(int high, int low, int32_t missing) const {
    TDataClient *client = high >= 0 && low >= 0 ? ActiveClient() : nullptr;
    if (!client)
        return missing;
    // The high half is a 16-bit word; the sum wraps as a signed 32-bit value.
    const uint32_t h = static_cast<uint16_t>(client->GetInt(high));
    // Halves of 65535 and 65535 give 0xFFFFFFFF, which is -1; unsigned arithmetic keeps the shift
    // and the sum well defined.
    return static_cast<int32_t>((h << 16) + static_cast<uint32_t>(client->GetInt(low)));
}

QString TCtrlModuleBase::ReadText(int index) const {
    TDataClient *client = index >= 0 ? ActiveClient() : nullptr;
    return client ? client->GetString(index) : QStringLiteral("?");
}

void TCtrlModuleBase::Write(int index, int32_t value) {
    // The index names the tag it was looked up for, not another one of a newer list.
    if (const TDataClient *client = ActiveClient(); client && client->ListVersion() != listVersion_)
        return;
    if (TDataClient *client = index >= 0 ? ActiveClient() : nullptr)
        client->WriteInt(index, value);
}

void TCtrlModuleBase::NoteValues(const QDateTime &now) {
    // Without a client the values would turn into defaults, and that would pass for a change.
    if (!ActiveClient())
        return;
    const QString values =
        QStringList{QString::number(LinkOk()), StateText(), QString::number(Weight1()),
                    QString::number(Weight2()), QString::number(Output())}
            .join(QLatin1Char('|'));
    // The joined text is a snapshot of the values; the time moves when it differs from the last
    // snapshot, or when no valid time was stored yet, so steady values keep their older time.
    if (values != lastValues_ || !lastValueTime_.isValid()) {
        lastValues_ = values;
        lastValueTime_ = now;
    }
}

QString StateTextA(bool hasState, int32_t state, const QString &errorCode) {
    if (hasState) {
        switch (state) {
        case 0:
            return QStringLiteral("Стоп");
        case 1:
            return QStringLiteral("Работа");
        case 2:
            return QStringLiteral("Авария. Код - ") + errorCode;
        }
    }
    return QStringLiteral("?");
}

QString StateTextB(bool hasState, int32_t state, bool hasErrorCode, const QString &errorCode) {
    if (!hasState)
        return QStringLiteral("?");
    // An unlisted state still shows its code: state 9 with code "17" gives "?17", and just "?"
    // when the code tag is missing.
    const QString code = hasErrorCode ? errorCode : QString();
    switch (state) {
    case 0:
        return QStringLiteral("Стоп");
    case 1:
        return QStringLiteral("Ожидание загрузки");
    case 2:
        return QStringLiteral("Загрузка");
    case 3:
        return QStringLiteral("Ожидание разгрузки");
    case 4:
        return QStringLiteral("Старт");
    case 5:
        return QStringLiteral("Авария - ") + (hasErrorCode ? errorCode : QStringLiteral("?"));
    case 6:
        return QStringLiteral("Приостановка выгрузки");
    case 7:
        return QStringLiteral("Разгрузка");
    }
    return QStringLiteral("?") + code;
}

// Vantor

TCtrlModuleVantor::TCtrlModuleVantor(DataClientSource source)
    : TCtrlModuleBase(1000, std::move(source)) {}

TCtrlModuleBase::TagSlots TCtrlModuleVantor::Tags() {
    return {{".SYSTEM.ErrorFlag", &errorFlag_},
            {".CurWeightHigh", &curHigh_},
            {".CurWeightLow", &curLow_},
            {".SetCmd", &setCmd_},
            {".State", &state_},
            {".ErrorCode", &errorCode_},
            {".SumWeightHigh1", &sumHigh_},
            {".SumWeightLow1", &sumLow_},
            {".OutputKg", &outputKg_},
            {".OutputLimit", &outputLimit_}};
}

int32_t TCtrlModuleVantor::Weight1() const { return ReadHalves(curHigh_, curLow_, 0); }

void TCtrlModuleVantor::SetOutputLimit(int32_t value) {
    if (value >= 0)
        Write(outputLimit_, value);
}

QString TCtrlModuleVantor::StateText() const {
    return StateTextA(state_ >= 0 && ActiveClient(), Read(state_, -1), ReadText(errorCode_));
}

void TCtrlModuleVantor::SetTask(int32_t value) {
    // The task starts from the counter taken at the last Refresh, not from a fresh read. A value
    // of 0 or less switches the task off.
    startCounter_ = counter_;
    required_ = value;
    taskOn_ = value > 0;
}

// The counter wraps like the controller's 32-bit register.
int32_t TCtrlModuleVantor::TaskRemaining() const {
    // With 5000 required, a start at 1000 and a counter of 4000, 2000 remain; past the target the
    // result goes negative.
    return static_cast<int32_t>(static_cast<uint32_t>(required_) +
                                static_cast<uint32_t>(startCounter_) -
                                static_cast<uint32_t>(counter_));
}

int32_t TCtrlModuleVantor::TaskDone() const {
    // A counter that wraps from 2147483647 to -2147483648 still gives 1.
    return static_cast<int32_t>(static_cast<uint32_t>(counter_) -
                                static_cast<uint32_t>(startCounter_));
}

bool TCtrlModuleVantor::TagsComplete() {
    const auto complete = [this] {
        // The two output tags are left out, so a controller without them can still run a task.
        for (int index :
             {errorFlag_, curHigh_, curLow_, setCmd_, state_, errorCode_, sumHigh_, sumLow_})
            if (index < 0)
                return false;
        return true;
    };
    if (!ActiveClient()) {
        for (const auto &slot : Tags())
            *slot.second = -1;
        return false;
    }
    if (complete())
        return true;
    LookupTags();
    return complete();
}

void TCtrlModuleVantor::Refresh() {
    // A missing total tag ends the refresh before TagsComplete can start a lookup; any other
    // missing task tag causes one lookup per refresh.
    if (sumHigh_ < 0 || sumLow_ < 0 || !TagsComplete())
        return;
    // If the halves cannot be read, the previous counter is kept, so the dosed amount does not
    // jump.
    counter_ = ReadHalves(curHigh_, curLow_, counter_);
    // Unsigned, so that a dosed amount gone negative counts as reached too.
    if (taskOn_ && static_cast<uint32_t>(TaskDone()) >= static_cast<uint32_t>(TaskRequired()))
        CmdStop();
}

// Vantor.DozKkorm

TCtrlModuleVantorDozKkorm::TCtrlModuleVantorDozKkorm(DataClientSource source)
    : TCtrlModuleBase(1000, std::move(source)) {}

TCtrlModuleBase::TagSlots TCtrlModuleVantorDozKkorm::Tags() {
    return {{".SYSTEM.ErrorFlag", &errorFlag_},
            {".CurWeight", &curWeight_},
            {".State", &state_},
            {".ErrorCode", &errorCode_}};
}

QString TCtrlModuleVantorDozKkorm::TagPrefix() const {
    const qsizetype dot = Name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return Name;
    const QString last = Name.mid(dot + 1);
    // A name "D.3" gives "D", while "D.3a" and "D." stay whole; the empty check is needed because
    // all_of is true for an empty range.
    const bool digits = !last.isEmpty() && std::all_of(last.begin(), last.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    return digits ? Name.left(dot) : Name;
}

QString TCtrlModuleVantorDozKkorm::StateText() const {
    const bool active = ActiveClient() != nullptr;
    return StateTextB(state_ >= 0 && active, Read(state_, -1), errorCode_ >= 0 && active,
                      ReadText(errorCode_));
}

// DozKRT

TCtrlModuleDozKRT::TCtrlModuleDozKRT(DataClientSource source)
    : TCtrlModuleBase(1, std::move(source)) {}

TCtrlModuleBase::TagSlots TCtrlModuleDozKRT::Tags() {
    return {{".SYSTEM.ErrorFlag", &errorFlag_},
            {".NetBunk1H", &net1High_},
            {".NetBunk1L", &net1Low_},
            {".NetBunk2H", &net2High_},
            {".NetBunk2L", &net2Low_},
            {".Cmd", &cmd_},
            {".State", &state_},
            {".ErrorCode", &errorCode_}};
}

void TCtrlModuleDozKRT::LookupTags() {
    // The cut changes Name for good; repeating it on a later lookup changes nothing, as no point
    // is left.
    Name = Name.section(QLatin1Char('.'), 0, 0);
    TCtrlModuleBase::LookupTags();
}

QString TCtrlModuleDozKRT::StateText() const {
    return StateTextA(state_ >= 0 && ActiveClient(), Read(state_, -1), ReadText(errorCode_));
}

// Standard

TCtrlModuleStandard::TCtrlModuleStandard(DataClientSource source)
    : TCtrlModuleBase(1000, std::move(source)) {}

TCtrlModuleBase::TagSlots TCtrlModuleStandard::Tags() {
    return {{".SYSTEM.ErrorFlag", &errorFlag_},
            {".CurWeight", &curWeight_},
            {".SetCmd", &setCmd_},
            {".Status1", &status1_},
            {".Status2", &status2_},
            {".SumWeightHigh1", &sumHigh_},
            {".SumWeightLow1", &sumLow_},
            {".OutputKg", &outputKg_},
            {".OutputLimit", &outputLimit_}};
}

void TCtrlModuleStandard::SetOutputLimit(int32_t value) {
    if (value >= 0)
        Write(outputLimit_, value);
}

QString TCtrlModuleStandard::StateText() const {
    // This kind has no separate state tag: status1_ serves as the state and status2_ as the error
    // code.
    return StateTextA(status1_ >= 0 && ActiveClient(), Read(status1_, -1), ReadText(status2_));
}

std::unique_ptr<TCtrlModuleBase> CreateCtrlModule(const QString &typeName,
                                                  DataClientSource source) {
    if (typeName == TCtrlModuleVantor::KindName())
        return std::make_unique<TCtrlModuleVantor>(std::move(source));
    if (typeName == TCtrlModuleVantorDozKkorm::KindName())
        return std::make_unique<TCtrlModuleVantorDozKkorm>(std::move(source));
    if (typeName == TCtrlModuleDozKRT::KindName())
        return std::make_unique<TCtrlModuleDozKRT>(std::move(source));
    if (typeName == TCtrlModuleStandard::KindName())
        return std::make_unique<TCtrlModuleStandard>(std::move(source));
    return nullptr;
}
