/*
 * Opens, closes and queries one Firebird attachment, held in att_ as a raw interface pointer that
 * is null while detached. attach() and create() both go through open(), which stores the handle
 * and remembers the parameters that reattach() uses again. Transactions are listed by pointer in
 * transactions_, so that detach() and drop() can abandon them before the attachment goes. The
 * catalogue look-ups run in short transactions of their own.
 */
#include "db/FbDatabase.h"

#include "db/FbApi.h"
#include "db/FbError.h"
#include "db/FbStatement.h"
#include "db/FbTransaction.h"
#include "db/TransactionParams.h"

#include <algorithm>

namespace fb {

using namespace detail;

namespace {

const QStringList kMetadataRead = trnparams::readCommitted();

// An IXpbBuilder that is disposed however the building ends.
struct Dpb {
    Firebird::IXpbBuilder *b;
    explicit Dpb(Status &st)
        : b(guarded(st, [](auto *s) {
              return util()->getXpbBuilder(s, Firebird::IXpbBuilder::DPB, nullptr, 0);
          })) {}
    ~Dpb() { b->dispose(); }
};

} // namespace

Database::Database() = default;

// detach() comes first; transactions that outlive this object are then told to forget it. The loop
// walks a copy of the list, so one that unregisters itself meanwhile cannot upset it.
Database::~Database() {
    try {
        detach();
    } catch (const Error &) {
        // Destructors do not throw; the handle is released regardless.
    }
    for (Transaction *t : std::vector<Transaction *>(transactions_))
        t->forgetDatabase();
}

void Database::attach(const ConnectParams &p) { open(p, false, QString(), 0); }

void Database::create(const ConnectParams &p, const QString &defaultCharset, int pageSize) {
    open(p, true, defaultCharset, pageSize);
}

// The parameter block is built and used inside one guarded() call, so a failure in any step leaves
// att_ null and params_ as it was. An empty password or role is left out of the block.
void Database::open(const ConnectParams &p, bool createFile, const QString &charset, int pageSize) {
    if (att_)
        throw Error(QStringLiteral("The database is already attached"));
    Status st;
    Dpb dpb(st);
    const QByteArray name = p.database.toUtf8();
    att_ = guarded(st, [&](auto *s) {
        Firebird::IXpbBuilder *b = dpb.b;
        // Declares the strings in this block to be UTF-8, matching the toUtf8() calls here;
        // without it a non-ASCII path would be read in the system's character set.
        b->insertTag(s, isc_dpb_utf8_filename);
        b->insertString(s, isc_dpb_user_name, p.user.toUtf8().constData());
        if (!p.password.isEmpty())
            b->insertString(s, isc_dpb_password, p.password.toUtf8().constData());
        if (!p.role.isEmpty())
            b->insertString(s, isc_dpb_sql_role_name, p.role.toUtf8().constData());
        // Statement sends its texts and decodes its text columns as UTF-8, and both rest on this
        // setting.
        b->insertString(s, isc_dpb_lc_ctype, "UTF8");
        b->insertInt(s, isc_dpb_sql_dialect, 3);
        if (createFile) {
            b->insertInt(s, isc_dpb_page_size, pageSize);
            b->insertInt(s, isc_dpb_set_db_sql_dialect, 3);
            if (!charset.isEmpty())
                b->insertString(s, isc_dpb_set_db_charset, charset.toUtf8().constData());
        }
        const unsigned length = b->getBufferLength(s);
        const unsigned char *buffer = b->getBuffer(s);
        return createFile ? provider()->createDatabase(s, name.constData(), length, buffer)
                          : provider()->attachDatabase(s, name.constData(), length, buffer);
    });
    // Reached only on success, so reattach() repeats the last parameters that worked.
    params_ = p;
}

void InstallClientSignalHandlers() {
    // Any attach installs them, failed or not; a service manager without a name fails at once,
    // touching neither a database nor the network.
    Status st;
    try {
        provider()->attachServiceManager(st.get(), "", 0, nullptr)->detach(st.get());
    } catch (const Firebird::FbException &) {
        // The expected outcome.
    }
}

void ShutdownClient() { shutdownClient(fb_shutrsn_signal); }

void Database::detach() {
    if (!att_)
        return;
    for (Transaction *t : std::vector<Transaction *>(transactions_))
        t->abandon();
    // Cleared before the call to the server, so the object counts as detached even when that call
    // throws.
    Firebird::IAttachment *att = std::exchange(att_, nullptr);
    Status st;
    try {
        att->detach(st.get()); // releases the interface on success
    } catch (const Firebird::FbException &e) {
        // The failed call has not consumed our reference, so it is given up here before the error
        // goes on.
        att->release();
        throwDbError(e);
    }
}

void Database::drop() {
    Firebird::IAttachment *att = handle();
    for (Transaction *t : std::vector<Transaction *>(transactions_))
        t->abandon();
    guarded([&](auto *s) { att->dropDatabase(s); }); // releases the interface on success
    // A failed drop throws before this line: the object stays attached, though its transactions
    // have been abandoned.
    att_ = nullptr;
}

void Database::reattach() {
    const ConnectParams p = params_;
    try {
        detach();
    } catch (const DbError &) {
        // The server has dropped it already; the handle is released regardless.
    }
    attach(p);
}

void Database::ping() {
    Firebird::IAttachment *att = handle();
    guarded([&](auto *s) { att->ping(s); });
}

bool Database::isAttached() const { return att_ != nullptr; }

const ConnectParams &Database::params() const { return params_; }

Firebird::IAttachment *Database::handle() const {
    if (!att_)
        throw Error(QStringLiteral("The database is not attached"));
    return att_;
}

void Database::executeImmediate(const QString &sql) {
    Transaction trn(*this);
    trn.start();
    const QByteArray text = sql.toUtf8();
    // No parameter or output buffers are passed, so the statement can take no parameters and its
    // results are not returned.
    guarded([&](auto *s) {
        att_->execute(s, trn.handle(), text.size(), text.constData(), 3, nullptr, nullptr, nullptr,
                      nullptr);
    });
    trn.commit();
}

QStringList Database::userTableNames() {
    Transaction trn(*this, kMetadataRead);
    trn.start();
    // Catalogue names are blank-padded, hence TRIM. UPPER folds quoted names too: a table made as
    // "Items" is listed as ITEMS.
    Statement q(trn, QStringLiteral("SELECT UPPER(TRIM(RDB$RELATION_NAME)) FROM RDB$RELATIONS "
                                    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                    "AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
    q.execute();
    QStringList names;
    while (q.fetch())
        names << q.value(0).toString();
    trn.commit();
    return names;
}

namespace {

bool anyRow(Database &db, const QString &sql, const QVariantList &params) {
    try {
        Transaction trn(db, kMetadataRead);
        trn.start();
        Statement q(trn);
        // SELECT 1 gives a non-null value for a match, and scalar() a null one for no row, so the
        // null test alone answers the question.
        return !q.scalar(sql, params).isNull();
    } catch (const Error &) {
        return false;
    }
}

} // namespace

bool Database::tableExists(const QString &name) {
    return anyRow(*this,
                  QStringLiteral("SELECT 1 FROM RDB$RELATIONS "
                                 "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                 "AND RDB$VIEW_BLR IS NULL "
                                 "AND UPPER(TRIM(RDB$RELATION_NAME)) = UPPER(TRIM(?))"),
                  {name});
}

// Unlike tableExists() this puts no filter on the relation, so columns of views and system tables
// are found as well.
bool Database::columnExists(const QString &table, const QString &column) {
    return anyRow(*this,
                  QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS "
                                 "WHERE UPPER(TRIM(RDB$RELATION_NAME)) = UPPER(TRIM(?)) "
                                 "AND UPPER(TRIM(RDB$FIELD_NAME)) = UPPER(TRIM(?))"),
                  {table, column});
}

void Database::registerTransaction(Transaction *t) { transactions_.push_back(t); }

void Database::unregisterTransaction(Transaction *t) {
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), t),
                        transactions_.end());
}

} // namespace fb
