/*
 * Runs one server transaction through the Firebird client interface and keeps a list of the
 * statements that use it. The parameter words are encoded once at construction, and each start()
 * sends the same bytes. tra_ alone tells whether the transaction is active: start() sets it,
 * commit() and rollback() clear it, and handle() throws while it is null. The database and the
 * statements are held as plain pointers, so objects that go away have to be taken out of these
 * links.
 */
#include "db/FbTransaction.h"

#include "db/FbApi.h"
#include "db/FbDatabase.h"
#include "db/FbError.h"
#include "db/FbStatement.h"

#include <QHash>

#include <algorithm>

namespace fb {

using namespace detail;

namespace {

// An empty list returns before the version byte is added, so start() passes a length of zero.
// Otherwise the words keep their order: "read", "nowait" gives isc_tpb_version3, isc_tpb_read,
// isc_tpb_nowait.
std::vector<unsigned char> buildTpb(const QStringList &params) {
    static const QHash<QString, unsigned char> words = {
        {"read", isc_tpb_read},
        {"write", isc_tpb_write},
        {"read_committed", isc_tpb_read_committed},
        {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version},
        {"concurrency", isc_tpb_concurrency},
        {"consistency", isc_tpb_consistency},
        {"nowait", isc_tpb_nowait},
        {"wait", isc_tpb_wait},
    };
    std::vector<unsigned char> tpb;
    if (params.isEmpty())
        return tpb;
    tpb.push_back(isc_tpb_version3);
    for (const QString &param : params) {
        QString word = param.trimmed().toLower();
        if (word.startsWith(QLatin1String("isc_tpb_")))
            word = word.mid(8);
        const auto it = words.constFind(word);
        if (it == words.constEnd())
            throw Error(QStringLiteral("Unknown transaction parameter \"%1\"").arg(param));
        tpb.push_back(*it);
    }
    return tpb;
}

} // namespace

Transaction::Transaction(Database &db, const QStringList &params)
    : db_(&db), params_(params), tpb_(buildTpb(params)) {
    db_->registerTransaction(this);
}

Transaction::~Transaction() {
    // Statement handles are freed and the transaction rolled back first; only then are the
    // statements cut off from this object.
    abandon();
    for (Statement *s : statements_)
        s->orphan();
    if (db_)
        db_->unregisterTransaction(this);
}

void Transaction::start() {
    if (tra_)
        throw Error(QStringLiteral("The transaction is already active"));
    if (!db_)
        throw Error(QStringLiteral("The database of the transaction no longer exists"));
    Firebird::IAttachment *att = db_->handle();
    tra_ = guarded([&](auto *s) {
        return att->startTransaction(s, static_cast<unsigned>(tpb_.size()), tpb_.data());
    });
}

void Transaction::commit() {
    Firebird::ITransaction *tra = handle();
    closeCursors();
    guarded([&](auto *s) { tra->commit(s); }); // releases the interface on success
    // Reached only on success: a failed commit throws and keeps tra_, so the caller can still roll
    // back.
    tra_ = nullptr;
}

void Transaction::commitRetaining() {
    Firebird::ITransaction *tra = handle();
    guarded([&](auto *s) { tra->commitRetaining(s); });
}

void Transaction::rollback() {
    if (!tra_)
        return;
    closeCursors();
    // Cleared before the server is called, so the object is inactive whichever way the call ends.
    Firebird::ITransaction *tra = std::exchange(tra_, nullptr);
    Status st;
    try {
        tra->rollback(st.get());
    } catch (const Firebird::FbException &) {
        // The server has lost it already (broken link, detached); only the handle is left.
        tra->release();
    }
}

bool Transaction::isActive() const { return tra_ != nullptr; }

Database &Transaction::database() const { return *db_; }

const QStringList &Transaction::params() const { return params_; }

Firebird::ITransaction *Transaction::handle() const {
    if (!tra_)
        throw Error(QStringLiteral("The transaction is not active"));
    return tra_;
}

void Transaction::closeCursors() {
    for (Statement *s : statements_)
        s->close();
}

void Transaction::abandon() {
    // Walks a copy, so a change to the list during releaseHandles() cannot invalidate the loop.
    for (Statement *s : std::vector<Statement *>(statements_))
        s->releaseHandles();
    rollback();
}

void Transaction::forgetDatabase() { db_ = nullptr; }

void Transaction::registerStatement(Statement *s) { statements_.push_back(s); }

void Transaction::unregisterStatement(Statement *s) {
    statements_.erase(std::remove(statements_.begin(), statements_.end(), s), statements_.end());
}

} // namespace fb
