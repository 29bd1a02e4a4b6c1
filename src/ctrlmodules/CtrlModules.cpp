/*
 * Loads a user's modules from the database, keeps their values current and prepares them for
 * display. Fill builds one row per module plus an object for each known type; rows point to
 * objects owned by a second list, so the two are filled and cleared together. Refresh then goes
 * through the objects, and DescribeCtrlModule turns the chosen one into texts without changing it.
 * The remaining functions convert typed limits and task weights to thousandths and a limit back to
 * text.
 */
#include "ctrlmodules/CtrlModules.h"

#include "base/DelphiFormat.h"
#include "base/Dialogs.h"
#include "dataclient/DataClient.h"
#include "db/Fb.h"
#include "db/ReadQuery.h"

#include <cmath>
#include <limits>

TCtrlModules::TCtrlModules(DataClientSource source) : source_(std::move(source)) {}

void TCtrlModules::Clear() {
    rows_.clear();
    objects_.clear();
}

bool TCtrlModules::Fill(fb::Statement &query, int userId) {
    Clear();
    try {
        ReadQuery(
            query,
            "select m.name, m.descr, mt.name from modules m, modtypes mt, usermdl u "
            "where m.idmt = mt.idmt and u.idm = m.idm and u.iduser = " +
                QString::number(userId),
            [this](fb::Statement &q) {
                Row row{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), nullptr};
                // A type without a class still gets its row, with a null object, so the module
                // stays in the list.
                if (auto object = CreateCtrlModule(q.value(2).toString(), source_)) {
                    object->Name = row.name;
                    row.object = object.get();
                    objects_.push_back(std::move(object));
                }
                rows_.push_back(row);
            });
    } catch (const std::exception &) {
        // A query that fails midway may have added rows already; they are dropped so that no
        // partial list remains.
        Clear();
        Dialogs::error(QStringLiteral("Ошибка запроса списка контролируемых модулей!"));
        return false;
    }
    // For DozKRT the lookup shortens the object's Name; the row keeps the name from the database.
    for (const auto &object : objects_)
        object->LookupTags();
    return true;
}

TDataClient *TCtrlModules::ActiveClient() const {
    TDataClient *client = source_ ? source_() : nullptr;
    return client && client->Active() ? client : nullptr;
}

void TCtrlModules::Refresh(const QDateTime &now) {
    if (!ActiveClient())
        return;
    for (const auto &object : objects_) {
        // The indices must be current before Refresh and NoteValues read through them.
        object->EnsureTags();
        object->Refresh();
        object->NoteValues(now);
    }
}

namespace {

QString scaled(int32_t value, int scale) {
    // 12345 with a scale of 1000 gives "12.345", padded on the left to ten characters.
    return QString::asprintf("%10.3f", static_cast<double>(value) / scale);
}

} // namespace

CtrlModuleViewText DescribeCtrlModule(const TDataClient *activeClient,
                                      const TCtrlModuleBase *current) {
    CtrlModuleViewText v;
    // Without the server the last values it sent are shown as such, and nothing is sent.
    const bool serverLink = activeClient && !activeClient->NoLink();
    v.serverLink = serverLink ? QStringLiteral("есть") : QStringLiteral("нет");
    v.typeCaption = current ? current->TypeCaption() : QStringLiteral("-");
    if (!activeClient || !current)
        return v;
    v.moduleBlock = true;
    v.stale = !serverLink;
    v.linkOk = serverLink && current->LinkOk();
    v.link = v.linkOk ? QStringLiteral("есть") : QStringLiteral("нет");
    v.state = current->StateText();
    v.weight1 = scaled(current->Weight1(), current->Scale);
    const int32_t output = current->Output();
    // The divisor is a fixed 1000 here, not Scale; a negative output means there is none to show.
    v.output = output < 0 ? QStringLiteral("-") : scaled(output, 1000);
    v.weight2 = current->TypeName() == QLatin1String("DozKRT")
                    ? scaled(current->Weight2(), current->Scale)
                    : QStringLiteral("-");
    v.lastValue = current->LastValueTime().isValid()
                      ? FormatDateTime(QStringLiteral("hh:nn:ss"), current->LastValueTime())
                      : QStringLiteral("-");
    v.outputLimitButton = current->HasOutputLimit();
    if (!current->HasTask())
        return v;
    v.taskBlock = true;
    v.taskActive = current->TaskActive();
    v.taskMode = v.taskActive ? QStringLiteral("Включен") : QStringLiteral("Выключен");
    v.taskCounter = QString::number(current->TaskCounter());
    v.taskRequired = QString::number(current->TaskRequired());
    v.taskDone = QString::number(current->TaskDone());
    return v;
}

std::optional<int32_t> ParseOutputLimit(const QString &answer) {
    const std::optional<double> value = ParseFloat(answer);
    if (!value)
        return std::nullopt;
    // The default rounding mode rounds ties to even.
    const double units = std::nearbyint(*value * 1000);
    // The range is tested before the cast, as converting an out-of-range double to an integer is
    // undefined. Negative limits pass here; SetOutputLimit of the modules ignores them.
    if (units < std::numeric_limits<int32_t>::min() || units > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(units);
}

std::optional<int32_t> ParseTaskWeight(const QString &answer) {
    const std::optional<qint64> kg = ParseInteger(answer);
    // The bound is 2147483 kg: it becomes 2147483000, which still fits, while 2147484 would exceed
    // 32 bits once multiplied.
    if (!kg || *kg < 0 || *kg > std::numeric_limits<int32_t>::max() / 1000)
        return std::nullopt;
    return static_cast<int32_t>(*kg * 1000);
}

QString OutputLimitText(int32_t limit) {
    return QString::asprintf("%1.3f", static_cast<double>(limit) / 1000);
}
