#pragma once

#include "db/DataSet.h"
#include "db/ExtraDatabase.h"
#include "db/Fb.h"

#include <memory>
#include <vector>

// The data module: the connection to the plant database, its named transactions and shared
// statements, the dictionary data sets with their look-up lists, and the extra databases.
// Connecting and disconnecting belong to the session; nothing here touches the database before
// connect().
class Tdm {
  public:
    Tdm();
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    void connect(const fb::ConnectParams &params);
    // Frees the extra databases, closes the data sets, rolls back what is still active.
    void disconnect();
    // After a lost link: the plant database and the extra databases that were attached attach
    // anew in place, so transactions, statements and data sets stay usable. Throws Error when
    // the plant database cannot; an extra database that cannot is left detached.
    void reattach();

    fb::Database pFIBDb;

    fb::Transaction trnRead;
    fb::Transaction trnWrite;
    fb::Transaction trnChart;
    fb::Transaction trnReadTrend;
    fb::Transaction trnModulesRead;

    // The shared read statement; UseExtraDatabaseForQuery points it elsewhere.
    fb::Statement Query;
    fb::Statement WrQuery;
    fb::Statement QueryTrend;
    fb::Statement ModulesRead;

    DataSet dsProduct;
    DataSet dsBrigada;
    DataSet dsGroup;
    DataSet dsGroupMod; // members of dsGroup's current group
    DataSet dsProductTag;
    DataSet dsModProd;
    DataSet dsPair;
    DataSet dsExtraDatabases;

    // Read-only look-up lists: a key and the text shown for it.
    DataSet dsModulesList; // IDM, NAME ("name - description")
    DataSet dsProductList; // IDPROD, NAME
    DataSet dsBrigadaList; // IDBRIG, NAME
    DataSet dsBrigadi;     // BRIGADA ordered by NAME

    // Hourly statistics of one module (parameters IDM, PERIOD1, PERIOD2); WES is shown in
    // display units and converted back before it is written. Its afterPost is the manual input's.
    DataSet dtsDI;

    qlonglong GenerateId(const QString &generator);

    void LoadExtraDatabases();
    void FreeExtraDatabases();
    TExtradataRec *FindExtraDatabase(const QString &alias);
    fb::Database *GetExtraDatabase(const QString &alias);
    // Connects the listed (comma-separated) extra databases not yet connected; false for an
    // empty list. A connection that fails is reported and skipped.
    bool ConnectExtraDatabases(const QString &aliases, bool startTransaction);
    void CommitExtraDatabases();
    void UseExtraDatabaseForQuery(const QString &alias);
    void UseMainDatabaseForQuery();
    // Points the trend query at a transaction of the main or an extra database.
    void UseTransactionForTrendQuery(fb::Transaction &trn);
    QString ExpandDBName(const QString &name) const;

    const std::vector<std::unique_ptr<TExtradataRec>> &extraDatabases() const { return extra_; }
    // "pFIBDb" or an extra database's "ds" + alias; nullptr when none.
    fb::Database *findConnectionByName(const QString &name);

  private:
    void defineDataSets();
    QList<DataSet *> dataSets();
    std::unique_ptr<TExtradataRec> makeExtraDatabase(const DataSetRow &row) const;

    std::vector<std::unique_ptr<TExtradataRec>> extra_;
};

// The error box of a dictionary row that cannot be deleted because other rows refer to it.
void ShowReferenceError();

// The process-wide data module of the windows.
Tdm &dm();
void setDm(Tdm *module);
