#include "input/ManualInput.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "base/OkCancelQuestion.h"
#include "db/DataMod.h"
#include "db/RowGuard.h"
#include "input/InputModules.h"
#include "input/StatPeriods.h"
#include "input/StatWeights.h"
#include "input/TypedWeight.h"
#include "session/Session.h"

#include <QLocale>

namespace {

const QString kDataError = QStringLiteral("Ошибка запроса данных!");

// A kg weight in its shortest form, written as the weight field reads it back.
QString shortestKg(double kg) { return TypedWeightText(kg, 'g', QLocale::FloatingPointShortest); }

// Ends with the flag as it was, whatever happens in between.
class BulkScope {
  public:
    explicit BulkScope(bool &flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~BulkScope() { flag_ = was_; }
    BulkScope(const BulkScope &) = delete;
    BulkScope &operator=(const BulkScope &) = delete;

  private:
    bool &flag_;
    bool was_;
};

} // namespace

ManualInput::ManualInput(Tdm &dm) : dm_(dm) {
    dm_.dtsDI.afterPost = [this](const DataSetRow &) {
        if (!bulk_)
            recomputeFromHourlyRows();
    };
}

ManualInput::~ManualInput() { dm_.dtsDI.afterPost = nullptr; }

DataSet &ManualInput::hourlyRows() { return dm_.dtsDI; }

const InputShift *ManualInput::shift() const {
    return hasShift() ? &shifts_[shiftIndex_] : nullptr;
}

bool ManualInput::productColumnShown() const { return dm_.dsProductList.rowCount() > 1; }
bool ManualInput::brigadeColumnShown() const { return dm_.dsBrigadaList.rowCount() > 1; }

void ManualInput::notify() {
    if (changed)
        changed();
}

void ManualInput::setModule(int idm) {
    idm_ = idm;
    kgText_.clear();
    countText_.clear();
    const int previous = shiftIndex_;
    shifts_.clear();
    shiftIndex_ = -1;
    if (idm_ != 0) {
        try {
            shifts_ = LoadModuleShifts(dm_.pFIBDb, idm_);
        } catch (const Error &) {
            Dialogs::error(QStringLiteral("Ошибка запроса списка смен!"));
        }
        if (!shifts_.isEmpty())
            shiftIndex_ = previous >= 0 && previous < shifts_.size() ? previous : 0;
    }
    displayShiftTotal();
}

void ManualInput::setDate(const QDate &date) {
    date_ = date;
    displayShiftTotal();
}

void ManualInput::setShiftIndex(int index) {
    shiftIndex_ = index;
    displayShiftTotal();
}

void ManualInput::setKgText(const QString &text) {
    kgText_ = text;
    edited_ = true;
}

void ManualInput::setCountText(const QString &text) {
    countText_ = text;
    edited_ = true;
}

void ManualInput::displayShiftTotal() {
    edited_ = false;
    shown_.reset();
    if (const InputShift *s = shift()) {
        try {
            const double wmul = ModuleWmul(dm_.pFIBDb, idm_);
            const auto total = ReadShiftTotal(dm_.pFIBDb, idm_, ShiftPeriod(date_, s->number));
            shown_ = {total};
            kgText_ = total ? shortestKg(StoredToKg(total->wes, wmul)) : QString();
            countText_ = total ? QString::number(total->wnum) : QString();
        } catch (const Error &) {
            Dialogs::error(kDataError);
        }
    }
    openHourlyRows();
    notify();
}

bool ManualInput::openHourlyRows() {
    // A reload after a save stays on the hour the user was at; another shift has none of its
    // periods and starts at its first hour.
    const QVariant period =
        dm_.dtsDI.isOpen() ? dm_.dtsDI.value(QStringLiteral("PERIOD")) : QVariant();
    dm_.dtsDI.close();
    dm_.dsProductList.close();
    dm_.dsBrigadaList.close();
    const InputShift *s = shift();
    if (!s)
        return false;
    const PeriodRange range = ShiftHourRange(date_, s->timeBeg, s->timeEnd);
    dm_.dtsDI.setParam(QStringLiteral("IDM"), idm_);
    dm_.dtsDI.setParam(QStringLiteral("PERIOD1"), range.first);
    dm_.dtsDI.setParam(QStringLiteral("PERIOD2"), range.last);
    try {
        dm_.dsProductList.open();
        dm_.dsBrigadaList.open();
        dm_.dtsDI.open();
        if (!period.isNull())
            dm_.dtsDI.locate(QStringLiteral("PERIOD"), period);
        return true;
    } catch (const Error &) {
        Dialogs::error(kDataError);
        return false;
    }
}

bool ManualInput::saveShiftTotal() {
    const InputShift *s = shift();
    if (!s)
        return false;
    bool ok = true;
    try {
        SaveShiftTotal(dm_.pFIBDb,
                       {idm_, date_, *s, kgText_, countText_, session().CurrentUserId, shown_});
    } catch (const WeightRefused &e) {
        // The typed fields stay for the user to correct.
        Dialogs::warning(e.text());
        return false;
    } catch (const RowConflict &e) {
        Dialogs::warning(e.text());
        ok = false;
    } catch (const Error &e) {
        Dialogs::error(kDataError, e);
        ok = false;
    }
    displayShiftTotal();
    return ok;
}

void ManualInput::recomputeFromHourlyRows() {
    DataSet &rows = dm_.dtsDI;
    // Rows that cannot be read must not overwrite the total with zero.
    if (!openHourlyRows())
        return;
    double kg = 0;
    qint64 count = 0;
    for (int i = 0; i < rows.rowCount(); ++i) {
        kg += rows.row(i).value(QStringLiteral("WES")).toDouble();
        count += rows.row(i).value(QStringLiteral("WNUM")).toLongLong();
    }
    kgText_ = TypedWeightText(kg, 'f', 3);
    countText_ = QString::number(count);
    saveShiftTotal();
}

void ManualInput::createHourlyRows() {
    const InputShift *s = shift();
    if (!s || !dm_.dtsDI.isOpen())
        return;
    DataSet &rows = dm_.dtsDI;
    {
        BulkScope bulk(bulk_);
        try {
            const double wmul = ModuleWmul(dm_.pFIBDb, idm_);
            for (const HourSlot &slot : ShiftHourSlots(date_, s->timeBeg, s->timeEnd)) {
                if (rows.locate(QStringLiteral("PERIOD"), slot.period))
                    continue;
                rows.append();
                rows.setValue(QStringLiteral("IDM"), idm_);
                rows.setValue(QStringLiteral("PERIOD"), slot.period);
                rows.setValue(QStringLiteral("DTBEG"), slot.begin);
                rows.setValue(QStringLiteral("DTEND"), slot.begin.addSecs(3600));
                rows.setValue(QStringLiteral("WES"), 0.0);
                rows.setValue(QStringLiteral("WNUM"), 0);
                rows.setValue(QStringLiteral("WMUL"), wmul);
                rows.setValue(QStringLiteral("PERTYPE"), kPerTypeHour);
                rows.setValue(QStringLiteral("IDPROD"), 0);
                rows.setValue(QStringLiteral("IDBRIG"), 0);
                rows.post();
            }
        } catch (const Error &e) {
            rows.cancel();
            Dialogs::error(kDataError, e);
        }
    }
    recomputeFromHourlyRows();
}

void ManualInput::deleteHourlyRows() {
    if (!dm_.dtsDI.isOpen())
        return;
    if (!AskOkCancel(QStringLiteral("Удалить все записи?")))
        return;
    DataSet &rows = dm_.dtsDI;
    {
        BulkScope bulk(bulk_);
        try {
            rows.cancel();
            while (rows.rowCount() > 0) {
                rows.setCurrentRow(0);
                rows.remove();
            }
        } catch (const Error &e) {
            Dialogs::error(kDataError, e);
        }
    }
    recomputeFromHourlyRows();
}

bool ManualInput::applyHourlyRow() {
    try {
        dm_.dtsDI.post();
    } catch (const Error &e) {
        Dialogs::error(kDataError, e);
        return false;
    }
    return true;
}

void ManualInput::setEveryHour(double kg, int count) {
    DataSet &rows = dm_.dtsDI;
    // Refused before the first row is written, not halfway through the shift.
    for (int i = 0; rows.isOpen() && i < rows.rowCount(); ++i) {
        const double wmul = rows.row(i).value(QStringLiteral("WMUL")).toDouble();
        const QString refusal = WeightOutOfRange(kg, wmul, kHourWesLargest);
        if (!refusal.isEmpty()) {
            Dialogs::warning(refusal);
            return;
        }
    }
    try {
        for (int i = 0; rows.isOpen() && i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            rows.setValue(QStringLiteral("WES"), kg);
            rows.setValue(QStringLiteral("WNUM"), count);
            rows.post();
        }
    } catch (const Error &e) {
        rows.cancel();
        Dialogs::error(kDataError, e);
    }
}
