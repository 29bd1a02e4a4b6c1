#pragma once

#include "input/ShiftTotals.h"

#include <QDate>
#include <QList>

#include <functional>

class Tdm;
class DataSet;

// The manual-input mode without its widgets: the chosen module, date and shift, the shift-total
// fields, and the hourly rows of that shift in the data module's hourly data set. Every post of
// an hourly row recomputes and saves the shift total, except while rows are made in bulk.
// Errors are shown through Dialogs with the mode's own messages.
class ManualInput {
  public:
    explicit ManualInput(Tdm &dm);
    ~ManualInput();
    ManualInput(const ManualInput &) = delete;
    ManualInput &operator=(const ManualInput &) = delete;

    // Called whenever the fields, the shift list or the hourly rows were reloaded.
    std::function<void()> changed;

    // 0: no module (the input panel hides). Loads the module's shifts, keeping the shift
    // position when it still exists, and displays the shift total.
    void setModule(int idm);
    void setDate(const QDate &date);
    void setShiftIndex(int index);

    int module() const { return idm_; }
    const QDate &date() const { return date_; }
    const QList<InputShift> &shifts() const { return shifts_; }
    int shiftIndex() const { return shiftIndex_; }
    bool hasShift() const { return idm_ != 0 && shiftIndex_ >= 0 && shiftIndex_ < shifts_.size(); }

    // The shift-total fields as typed; typing marks them edited, which enables "Запись".
    const QString &kgText() const { return kgText_; }
    const QString &countText() const { return countText_; }
    void setKgText(const QString &text);
    void setCountText(const QString &text);
    bool canSave() const { return edited_ && hasShift(); }

    // Rereads the shift total and reopens the hourly rows.
    void displayShiftTotal();
    // "Запись": false after an error was shown.
    bool saveShiftTotal();

    DataSet &hourlyRows();
    // Look-up columns are shown only when their list offers a choice.
    bool productColumnShown() const;
    bool brigadeColumnShown() const;

    // "Создать": the missing hourly rows of the shift, then one recomputed total.
    void createHourlyRows();
    // "Удалить": asks, then deletes every hourly row shown and saves the zero total.
    void deleteHourlyRows();
    // "Применить": posts the row being edited; false after an error was shown (the edit stays).
    bool applyHourlyRow();
    // "Ввод данных": the same weight (kg) and count in every hourly row, each posted; a weight
    // the hourly column cannot hold is refused with the words and nothing is written.
    void setEveryHour(double kg, int count);
    // The shift total from the hourly rows shown, saved as "Запись" does.
    void recomputeFromHourlyRows();

  private:
    const InputShift *shift() const;
    bool openHourlyRows(); // false when closed: no shift, or an error was shown
    void notify();

    Tdm &dm_;
    int idm_ = 0;
    QDate date_ = QDate::currentDate();
    QList<InputShift> shifts_;
    int shiftIndex_ = -1;
    QString kgText_, countText_;
    std::optional<ShownTotal> shown_; // the total as last read, unset when it could not be
    bool edited_ = false;
    bool bulk_ = false; // posts of hourly rows skip the recomputation
};
