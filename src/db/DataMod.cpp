/*
 * Ties the plant database to its shared transactions, statements and data sets, and manages the
 * further databases listed in a table. LoadExtraDatabases() turns the rows of that table into
 * unconnected records, ConnectExtraDatabases() attaches them when a caller names them, and
 * UseExtraDatabaseForQuery() then sends the shared Query to one of them. The records are owned by
 * extra_, so the shared statements go back to the main database before that list is emptied.
 * Windows reach the module through dm(), which setDm() has to fill first.
 */
#include "db/DataMod.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/SecretBox.h"
#include "db/ExpandDBName.h"
#include "db/GenerateId.h"
#include "db/TransactionScope.h"

using trnparams::readCommitted;
using trnparams::writeConcurrency;

// Moving the statement prepares its last text again on the other database, where it may not
// exist; the statement is then left unprepared for the caller's next text, which is what counts.
static void pointQueryAt(fb::Statement &query, fb::Transaction &trn) {
    try {
        query.setTransaction(trn);
    } catch (const Error &) {
    }
}

Tdm::Tdm()
    : trnRead(pFIBDb, readCommitted()), trnWrite(pFIBDb, writeConcurrency()),
      trnChart(pFIBDb, readCommitted()), trnReadTrend(pFIBDb, readCommitted()),
      trnModulesRead(pFIBDb, readCommitted()), Query(trnRead), WrQuery(trnWrite),
      QueryTrend(trnReadTrend), ModulesRead(trnModulesRead), dsProduct(pFIBDb), dsBrigada(pFIBDb),
      dsGroup(pFIBDb), dsGroupMod(pFIBDb), dsProductTag(pFIBDb), dsModProd(pFIBDb), dsPair(pFIBDb),
      dsExtraDatabases(pFIBDb), dsModulesList(pFIBDb), dsProductList(pFIBDb), dsBrigadaList(pFIBDb),
      dsBrigadi(pFIBDb), dtsDI(pFIBDb, {}, {}) {
    defineDataSets();
}

// extra_ is the last member and so the first destroyed; the shared statements have to leave its
// transactions before that.
Tdm::~Tdm() { FreeExtraDatabases(); }

// disconnect() closes what is listed here, so a new data set member has to be added to this list
// as well.
QList<DataSet *> Tdm::dataSets() {
    return {&dsGroupMod,    &dsProduct,     &dsBrigada,     &dsGroup,
            &dsProductTag,  &dsModProd,     &dsPair,        &dsExtraDatabases,
            &dsModulesList, &dsProductList, &dsBrigadaList, &dsBrigadi,
            &dtsDI};
}

void Tdm::connect(const fb::ConnectParams &params) { pFIBDb.attach(params); }

void Tdm::disconnect() {
    FreeExtraDatabases();
    // An edit not yet posted is lost here, as close() discards the pending row. Detaching comes
    // last because the data sets and transactions still end their work over the link.
    for (DataSet *set : dataSets())
        set->close();
    for (fb::Transaction *trn : {&trnRead, &trnWrite, &trnChart, &trnReadTrend, &trnModulesRead}) {
        if (trn->isActive())
            trn->rollback();
    }
    pFIBDb.detach();
}

void Tdm::reattach() {
    pFIBDb.reattach();
    for (const auto &extra : extra_) {
        if (!extra->database || !extra->database->isAttached())
            continue;
        try {
            extra->database->reattach();
        } catch (const Error &e) {
            // Left detached: the next use connects it again.
            LogError(e.text());
        }
    }
}

// The member hides the free function of the same name; the leading :: reaches it.
qlonglong Tdm::GenerateId(const QString &generator) { return ::GenerateId(pFIBDb, generator); }

QString Tdm::ExpandDBName(const QString &name) const {
    return ::ExpandDBName(name, pFIBDb.params().database);
}

std::unique_ptr<TExtradataRec> Tdm::makeExtraDatabase(const DataSetRow &row) const {
    auto rec = std::make_unique<TExtradataRec>();
    rec->alias = row.value("ALIASNAME").toString();
    rec->description = row.value("DESCR").toString();
    const fb::ConnectParams &main = pFIBDb.params();
    // Starting from the main database's parameters lets an empty column inherit: a row with an
    // empty DBUSER and DBPASS takes over the main user and password.
    rec->params = main;
    rec->params.database = ExpandDBName(row.value("DBNAME").toString());
    const QString user = row.value("DBUSER").toString();
    if (!user.isEmpty())
        rec->params.user = user;
    const QString storedPassword = row.value("DBPASS").toString();
    if (!storedPassword.isEmpty()) {
        std::optional<QString> password;
        try {
            password = UnprotectSecret(storedPassword);
        } catch (const Error &) {
            // No key file: the same as a password protected under another key.
        }
        // A password that cannot be recovered does not fall back to the main one. It is emptied
        // and passwordKnown turns false, which makes ConnectExtraDatabases() report the database
        // without trying to attach.
        rec->passwordKnown = password.has_value();
        rec->params.password = password.value_or(QString());
    }
    rec->database = std::make_unique<fb::Database>();
    // The transaction is bound to the database object, which sits on the heap and keeps its
    // address when the record moves into extra_.
    rec->transaction = std::make_unique<fb::Transaction>(*rec->database, readCommitted());
    return rec;
}

void Tdm::LoadExtraDatabases() {
    FreeExtraDatabases();
    dsExtraDatabases.close();
    dsExtraDatabases.open();
    // The list is closed on failure too. Records built before the failure stay in extra_ until the
    // next FreeExtraDatabases().
    try {
        for (int i = 0; i < dsExtraDatabases.rowCount(); ++i)
            extra_.push_back(makeExtraDatabase(dsExtraDatabases.row(i)));
    } catch (...) {
        dsExtraDatabases.close();
        throw;
    }
    dsExtraDatabases.close();
}

void Tdm::FreeExtraDatabases() {
    UseMainDatabaseForQuery();
    // The trend query may point at an extra database too.
    UseTransactionForTrendQuery(trnReadTrend);
    for (const auto &rec : extra_) {
        // The transaction goes first, while the database it is bound to is still attached.
        rec->transaction.reset();
        try {
            rec->database->detach();
        } catch (const Error &) {
            // The link is released either way; a lost server has nothing left to close.
        }
    }
    extra_.clear();
}

// The record belongs to extra_, so the pointer is good only until the next LoadExtraDatabases() or
// FreeExtraDatabases().
TExtradataRec *Tdm::FindExtraDatabase(const QString &alias) {
    for (const auto &rec : extra_) {
        if (rec->matches(alias))
            return rec.get();
    }
    return nullptr;
}

fb::Database *Tdm::GetExtraDatabase(const QString &alias) {
    if (alias.trimmed().isEmpty())
        return nullptr;
    TExtradataRec *rec = FindExtraDatabase(alias);
    return rec ? rec->database.get() : nullptr;
}

// True means only that the list was not blank. With "a1,b2" and only A1 known, A1 is attached, B2
// is skipped without a message, and the result is still true.
bool Tdm::ConnectExtraDatabases(const QString &aliases, bool startTransaction) {
    const QString list = aliases.toUpper().trimmed();
    if (list.isEmpty())
        return false;
    for (const QString &alias : list.split(',')) {
        TExtradataRec *rec = FindExtraDatabase(alias);
        if (!rec)
            continue;
        if (!rec->database->isAttached()) {
            try {
                // Caught just below, so an unknown password gives the same message as a refused
                // connection.
                if (!rec->passwordKnown)
                    throw Error(QStringLiteral("The stored password cannot be recovered"));
                rec->database->attach(rec->params);
            } catch (const Error &) {
                Dialogs::error("Ошибка подключения к базе данных - " + rec->alias + " - " +
                               rec->description + "\n" + rec->params.database);
                continue;
            }
        }
        if (startTransaction && !rec->transaction->isActive()) {
            try {
                rec->transaction->start();
            } catch (const Error &) {
                // The report or trend will fail on its own statement and say so.
            }
        }
    }
    return true;
}

void Tdm::CommitExtraDatabases() {
    for (const auto &rec : extra_)
        fb::CommitOrRollback(*rec->transaction);
}

// An unknown alias leaves Query where it was, so its next statement runs on that database.
void Tdm::UseExtraDatabaseForQuery(const QString &alias) {
    if (TExtradataRec *rec = FindExtraDatabase(alias))
        pointQueryAt(Query, *rec->transaction);
}

void Tdm::UseMainDatabaseForQuery() { pointQueryAt(Query, trnRead); }

void Tdm::UseTransactionForTrendQuery(fb::Transaction &trn) { pointQueryAt(QueryTrend, trn); }

// Records exist before they are connected, so the database found may still be unattached.
fb::Database *Tdm::findConnectionByName(const QString &name) {
    if (name.compare(QLatin1String("pFIBDb"), Qt::CaseInsensitive) == 0)
        return &pFIBDb;
    for (const auto &rec : extra_) {
        if (rec->databaseName().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return rec->database.get();
    }
    return nullptr;
}

void ShowReferenceError() {
    Dialogs::error("Удаление невозможно, так как на эту запись имеются ссылки из других таблиц!");
}

// Not owned: whoever calls setDm() keeps the module alive for as long as dm() is used.
static Tdm *processDm = nullptr;

Tdm &dm() { return *processDm; }

void setDm(Tdm *module) { processDm = module; }
