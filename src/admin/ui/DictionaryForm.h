#pragma once

#include "admin/Dictionaries.h"

#include <QDialog>

#include <memory>

class QAction;

class QTableView;
class QToolBar;

// One grid over a dictionary's data set with its toolbar: "Добавить", "Удалить", "Применить",
// "Обновить" (and "Закрыть" on the window's main toolbar).
class TDictionaryGrid : public QWidget {
    Q_OBJECT

  public:
    // model: over spec's set, or nullptr for the plain model of the spec's columns.
    TDictionaryGrid(const DictionarySpec &spec, DataSetModel *model, bool withClose,
                    QWidget *parent);

    QToolBar *toolBar;
    QAction *acAdd;
    QAction *acDelete;
    QAction *acApply;
    QAction *acRefresh;
    QAction *acClose = nullptr;
    QTableView *grid;
    DataSetModel *model;

    // Posts a pending edit; a failure is reported and the edit stays. false then.
    bool apply();
    // Refreshes with the window's key and the sets whose rows are kept (master first).
    void refresh(const QList<DataSet *> &sets);
    void updateActions();
    // Another grid's editing (the master's) disables add and delete here.
    void setBlockedBy(DataSet *master) { blockedBy_ = master; }

  private:
    void followCurrentRow();

    DictionarySpec spec_;
    DataSet *blockedBy_ = nullptr;
};

// A dictionary window: one grid, or the groups with their members below.
class TDictionaryForm : public QDialog {
    Q_OBJECT

  public:
    explicit TDictionaryForm(Dictionary dictionary, QWidget *parent = nullptr);
    ~TDictionaryForm() override;

    TDictionaryGrid *main;
    TDictionaryGrid *detail = nullptr; // the members of the groups window
    QAction *acTestConnection = nullptr;

    void done(int result) override;

  private:
    // The members first: they post into the group they belong to.
    void closeSets();

    Dictionary dictionary_;
    DictionarySpec spec_;
    DictionarySpec detailSpec_;
    bool closed_ = false;
};
