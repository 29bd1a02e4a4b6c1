#pragma once

#include "shifts/BrigadeShifts.h"

#include <QDialog>

#include <memory>

class DataSetModel;
class QComboBox;
class QDateEdit;
class QTableView;

// "Настройка бригад": the recorded periods with their brigade; a changed brigade is written
// when the row is left (or the window closes).
class TBrigadeShiftsForm : public QDialog {
    Q_OBJECT

  public:
    explicit TBrigadeShiftsForm(QWidget *parent = nullptr);
    ~TBrigadeShiftsForm() override;

    QTableView *grid() const { return grid_; }
    void done(int result) override;

  private:
    BrigadeShifts brigades_;
    std::unique_ptr<DataSetModel> model_;
    QTableView *grid_;
};

// "Описания простоев": the idle periods of a module on a day, with their editable comments.
class TIdleCommentsForm : public QDialog {
    Q_OBJECT

  public:
    explicit TIdleCommentsForm(QWidget *parent = nullptr);
    ~TIdleCommentsForm() override;

    QComboBox *modules() const { return modules_; }
    QDateEdit *dateEdit() const { return date_; }
    QTableView *grid() const { return grid_; }
    void reload();
    void done(int result) override;

  private:
    IdleComments idle_;
    std::unique_ptr<DataSetModel> model_;
    QComboBox *modules_;
    QDateEdit *date_;
    QTableView *grid_;
};
