/*
 * Prepares and runs SQL and moves values between QVariant and the byte buffers of the Firebird
 * client. prepare() turns named parameters into "?" and has the server describe the input and
 * output messages; setParam() only stores values, and execute() lays them out in inBuf and opens a
 * cursor or takes the single row. fetch() brings one row at a time into outBuf, where value()
 * decodes it on demand. Handles can be dropped while the SQL text stays, and execute() prepares
 * again when it finds none. A statement is registered with one transaction, through which it
 * reaches the attachment.
 */
#include "db/FbStatement.h"

#include "db/FbApi.h"
#include "db/FbBlob.h"
#include "db/FbDatabase.h"
#include "db/FbError.h"
#include "db/FbSqlParams.h"
#include "db/FbTransaction.h"

#include <QDateTime>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace fb {

using namespace detail;

namespace {

// These two change how text is treated: octets stay raw bytes in a QByteArray, and UTF-8 columns
// are described at four bytes a character.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr int kJulianDayOfIscEpoch = 2400001; // 17 Nov 1858, day 0 of ISC_DATE

// ISC_DATE counts days from the epoch: 51544 gives Julian day 2451545, which is 1 January 2000.
QDate toDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kJulianDayOfIscEpoch); }
// ISC_TIME counts ten-thousandths of a second, so 12345 becomes 1234 ms and the last digit is
// lost; fromTime() multiplies by ten again.
QTime toTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
ISC_DATE fromDate(const QDate &d) { return ISC_DATE(d.toJulianDay() - kJulianDayOfIscEpoch); }
ISC_TIME fromTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

// For a negative scale: 12345 with scale -2 is divided by 100 and gives 123.45.
double scaled(qint64 raw, int scale) { return double(raw) / std::pow(10.0, -scale); }

// Copies bytes instead of casting the pointer, since an address inside a byte buffer need not suit
// the alignment of T.
template <class T> T load(const unsigned char *p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T> void store(unsigned char *p, T v) { std::memcpy(p, &v, sizeof v); }

// Fields of a message (input or output) with their places in the buffer.
struct Field {
    QString name;
    unsigned type = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// Reads the layout once into plain structs, so later access needs no calls to the metadata
// interface. Names are the column aliases in upper case, which is what columnIndex() compares
// with.
std::vector<Field> describe(Firebird::IMessageMetadata *meta, Status &st) {
    return guarded(st, [&](auto *s) {
        std::vector<Field> fields(meta->getCount(s));
        for (unsigned i = 0; i < fields.size(); ++i) {
            Field &f = fields[i];
            f.name = QString::fromUtf8(meta->getAlias(s, i)).toUpper();
            f.type = meta->getType(s, i) & ~1u; // the low bit only marks nullable
            f.subType = meta->getSubType(s, i);
            f.scale = meta->getScale(s, i);
            f.length = meta->getLength(s, i);
            f.charset = meta->getCharSet(s, i) & 0xFF;
            f.offset = meta->getOffset(s, i);
            f.nullOffset = meta->getNullOffset(s, i);
        }
        return fields;
    });
}

// UTF-8 CHAR values come padded to four bytes per character; keep the blanks only up to the
// declared length, as a single-byte connection would show them.
QString charValue(const char *p, unsigned length, unsigned charset) {
    QString s = QString::fromUtf8(p, length);
    if (charset == kCharsetUtf8) {
        // A CHAR(3) holding "A" arrives as 12 bytes, one letter and 11 blanks; the loop stops at 3
        // characters. Only blanks are cut, so a longer run of other text stays whole.
        const qsizetype declared = length / 4;
        qsizetype end = s.size();
        while (end > declared && s[end - 1] == u' ')
            --end;
        s.truncate(end);
    }
    return s;
}

template <class T> void release(T *&p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}

// How one input value travels to the server: the server converts it to the described type.
struct InputKind {
    unsigned type;
    unsigned length;
    unsigned charset;
    bool operator==(const InputKind &) const = default;
};

} // namespace

// sql, names and values outlast unprepare(); the handles, metadata and field lists do not. The raw
// interface pointers are owned here and given back by closeCursor() or unprepare(), while trn is
// only borrowed.
struct Statement::Impl {
    Transaction *trn = nullptr;
    QString sql;
    QStringList names;
    QVariantList values;

    Status status;
    Firebird::IStatement *stmt = nullptr;
    unsigned stmtType = 0;
    Firebird::IMessageMetadata *inDescribed = nullptr;
    std::vector<Field> inFields; // as described

    Firebird::IMessageMetadata *inMeta = nullptr; // as sent, rebuilt when value kinds change
    std::vector<InputKind> inKinds;
    std::vector<Field> inSent;
    std::vector<unsigned char> inBuf;

    Firebird::IMessageMetadata *outMeta = nullptr;
    std::vector<Field> columns;
    std::vector<unsigned char> outBuf;

    Firebird::IResultSet *rs = nullptr;
    // Set when a statement that is no cursor has already delivered its one row into outBuf; the
    // next fetch() hands it out without asking the server.
    bool singletonPending = false;
    // Guards outBuf: while this is false, isNull() answers true for every valid column, so bytes
    // of an earlier row are not returned.
    bool rowReady = false;
    qint64 fetched = 0;
    qint64 affected = 0;

    // The last timestamps read: building a local QDateTime asks the C library for the zone
    // offset, and time series repeat their moments (one row's end is the next one's start).
    struct RecentTimestamp {
        ISC_DATE date = 0;
        ISC_TIME time = 0;
        QVariant value;
    };
    std::array<RecentTimestamp, 4> recentTimestamps;
    size_t nextRecent = 0;

    QVariant timestamp(ISC_TIMESTAMP ts) {
        // An empty slot holds date 0 and time 0, which is also a real moment, so isValid() has to
        // tell them apart.
        for (const RecentTimestamp &r : recentTimestamps)
            if (r.value.isValid() && r.date == ts.timestamp_date && r.time == ts.timestamp_time)
                return r.value;
        // Slots are overwritten in turn, 0 to 3 and back to 0, whether or not they were hit
        // lately.
        RecentTimestamp &slot = recentTimestamps[nextRecent++ % recentTimestamps.size()];
        slot = {ts.timestamp_date, ts.timestamp_time,
                QDateTime(toDate(ts.timestamp_date), toTime(ts.timestamp_time))};
        return slot.value;
    }

    Firebird::IAttachment *attachment() const {
        if (!trn)
            throw Error(QStringLiteral("The statement has no transaction"));
        return trn->database().handle();
    }

    void closeCursor() {
        rowReady = false;
        singletonPending = false;
        if (!rs)
            return;
        // rs is null before the call, so no path can close the same cursor twice.
        Firebird::IResultSet *r = std::exchange(rs, nullptr);
        try {
            r->close(status.get()); // releases the interface on success
        } catch (const Firebird::FbException &) {
            r->release(); // the transaction has ended on the server already
        }
    }

    // The cursor goes before the statement it was opened from. prepare() also calls this on a
    // statement that was never prepared, where each step finds nothing to do.
    void unprepare() {
        closeCursor();
        release(inMeta);
        release(inDescribed);
        release(outMeta);
        inKinds.clear();
        inFields.clear();
        inSent.clear();
        columns.clear();
        if (stmt) {
            Firebird::IStatement *s = std::exchange(stmt, nullptr);
            try {
                s->free(status.get()); // releases the interface on success
            } catch (const Firebird::FbException &) {
                s->release();
            }
        }
    }

    // Chosen from the value, not the column: an int meant for a VARCHAR column goes as SQL_INT64
    // and the server converts it. Nulls and blobs keep the described type, since a null needs no
    // conversion and a blob's content travels apart from the message.
    InputKind kindFor(const Field &described, const QVariant &v) const {
        if (v.isNull())
            return {described.type, described.length, described.charset};
        if (described.type == SQL_BLOB)
            return {SQL_BLOB, described.length, described.charset};
        switch (v.typeId()) {
        case QMetaType::Bool:
            if (described.type == SQL_BOOLEAN)
                return {SQL_BOOLEAN, 1, 0};
            return {SQL_INT64, 8, 0};
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            return {SQL_INT64, 8, 0};
        case QMetaType::Double:
        case QMetaType::Float:
            return {SQL_DOUBLE, 8, 0};
        case QMetaType::QDate:
            return {SQL_TYPE_DATE, 4, 0};
        case QMetaType::QTime:
            return {SQL_TYPE_TIME, 4, 0};
        case QMetaType::QDateTime:
            return {SQL_TIMESTAMP, 8, 0};
        case QMetaType::QByteArray:
            // An empty value still declares one byte, while fillInput() writes its true length of
            // 0.
            return {SQL_VARYING, unsigned(std::max<qsizetype>(1, v.toByteArray().size())),
                    kCharsetOctets};
        default:
            return {SQL_VARYING, unsigned(std::max<qsizetype>(1, v.toString().toUtf8().size())),
                    kCharsetUtf8};
        }
    }

    // Reuses the message while the kinds match. Text kinds carry their byte length, so "abc"
    // followed by "abcd" changes it from 3 to 4 and forces a rebuild.
    void buildInputMessage(const std::vector<InputKind> &kinds) {
        if (kinds == inKinds && inMeta)
            return;
        // The new metadata is complete before inMeta is let go, so a failure in the builder leaves
        // the previous message in place.
        Firebird::IMessageMetadata *built = guarded(status, [&](auto *s) {
            Firebird::IMetadataBuilder *b = inDescribed->getBuilder(s);
            try {
                for (unsigned i = 0; i < kinds.size(); ++i) {
                    // The low bit marks the field nullable, so any parameter can be sent as null.
                    b->setType(s, i, kinds[i].type | 1);
                    b->setLength(s, i, kinds[i].length);
                    b->setCharSet(s, i, kinds[i].charset);
                    // Our integers and texts carry no scale: a NUMERIC column's own scale
                    // would turn the integer 1 into 0.000001.
                    if (kinds[i].type != inFields[i].type || kinds[i].type == SQL_VARYING ||
                        kinds[i].type == SQL_INT64) {
                        b->setScale(s, i, 0);
                        b->setSubType(s, i, 0);
                    }
                }
                Firebird::IMessageMetadata *m = b->getMetadata(s);
                b->release();
                return m;
            } catch (...) {
                b->release();
                throw;
            }
        });
        release(inMeta);
        inMeta = built;
        inKinds = kinds;
        inSent = describe(inMeta, status);
        inBuf.assign(guarded(status, [&](auto *s) { return inMeta->getMessageLength(s); }), 0);
    }

    // Kinds are settled first because the buffer layout depends on them; only then are the values
    // written, at the offsets of inSent and not those of inFields.
    void fillInput() {
        const unsigned n = unsigned(inFields.size());
        std::vector<InputKind> kinds(n);
        for (unsigned i = 0; i < n; ++i)
            kinds[i] = kindFor(inFields[i], values.value(i));
        buildInputMessage(kinds);
        for (unsigned i = 0; i < n; ++i) {
            const Field &f = inSent[i];
            const QVariant &v = values[i];
            unsigned char *p = inBuf.data() + f.offset;
            // -1 marks a null and 0 a value. It is written every time because the buffer may be
            // reused from the previous execution.
            store<short>(inBuf.data() + f.nullOffset, v.isNull() ? -1 : 0);
            if (v.isNull())
                continue;
            switch (f.type) {
            case SQL_BLOB: {
                const bool text = v.typeId() != QMetaType::QByteArray;
                const QByteArray bytes = text ? v.toString().toUtf8() : v.toByteArray();
                // The bytes go to createBlob() under the statement's own transaction, and the
                // message holds only what that call returns.
                store(p, createBlob(attachment(), trn->handle(), bytes, status));
                break;
            }
            case SQL_BOOLEAN:
                *p = v.toBool() ? 1 : 0;
                break;
            case SQL_INT64:
                store<qint64>(p,
                              v.typeId() == QMetaType::Bool ? qint64(v.toBool()) : v.toLongLong());
                break;
            case SQL_DOUBLE:
                store<double>(p, v.toDouble());
                break;
            case SQL_TYPE_DATE:
                store(p, fromDate(v.toDate()));
                break;
            case SQL_TYPE_TIME:
                store(p, fromTime(v.toTime()));
                break;
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                store(p, ISC_TIMESTAMP{fromDate(dt.date()), fromTime(dt.time())});
                break;
            }
            case SQL_VARYING: {
                const QByteArray bytes =
                    f.charset == kCharsetOctets ? v.toByteArray() : v.toString().toUtf8();
                store<unsigned short>(p, static_cast<unsigned short>(bytes.size()));
                std::memcpy(p + 2, bytes.constData(), size_t(bytes.size()));
                break;
            }
            default:
                throw Error(
                    QStringLiteral("Parameter %1 has a type this layer cannot send").arg(i));
            }
        }
    }

    // Sums inserted, updated and deleted rows from the server's reply, a list of entries made of
    // one item byte, two length bytes and the value. 3 inserts and 2 updates give 5; other items
    // are stepped over.
    qint64 recordCount() {
        const unsigned char items[] = {isc_info_sql_records};
        unsigned char buf[64] = {};
        guarded(status, [&](auto *s) { stmt->getInfo(s, sizeof items, items, sizeof buf, buf); });
        if (buf[0] != isc_info_sql_records)
            return 0;
        qint64 total = 0;
        // Skips the outer item byte and its two length bytes to reach the nested entries.
        const unsigned char *p = buf + 3;
        const unsigned char *end = buf + sizeof buf;
        while (p + 3 <= end && *p != isc_info_end) {
            const unsigned char item = *p;
            const int len = isc_portable_integer(p + 1, 2);
            if (p + 3 + len > end)
                break;
            const qint64 count = isc_portable_integer(p + 3, short(len));
            if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
                item == isc_info_req_delete_count)
                total += count;
            p += 3 + len;
        }
        return total;
    }
};

Statement::Statement(Transaction &trn) : d(std::make_unique<Impl>()) {
    d->trn = &trn;
    trn.registerStatement(this);
}

Statement::Statement(Transaction &trn, const QString &sql) : Statement(trn) { prepare(sql); }

// Handles are freed before the transaction is told, and an orphaned statement has no transaction
// to tell.
Statement::~Statement() {
    d->unprepare();
    if (d->trn)
        d->trn->unregisterStatement(this);
}

// Drops the old statement first, then asks the server to describe the new one. Values start as
// null, so parameters have to be set after this call.
void Statement::prepare(const QString &sql) {
    d->unprepare();
    d->sql = sql;
    d->names.clear();
    d->values.clear();
    const SqlParams parsed = parseSqlParams(sql);
    const QByteArray text = parsed.sql.toUtf8();
    Firebird::IAttachment *att = d->attachment();
    // The server wants a transaction to prepare in; before the statement's own starts, a short
    // read-only one serves.
    std::optional<Transaction> helper;
    if (!d->trn->isActive()) {
        helper.emplace(d->trn->database(), QStringList{"read", "read_committed", "rec_version"});
        helper->start();
    }
    Firebird::ITransaction *tra = (helper ? *helper : *d->trn).handle();
    try {
        guarded(d->status, [&](auto *s) {
            d->stmt = att->prepare(s, tra, unsigned(text.size()), text.constData(), 3,
                                   Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            d->stmtType = d->stmt->getType(s);
            d->inDescribed = d->stmt->getInputMetadata(s);
            d->outMeta = d->stmt->getOutputMetadata(s);
            d->outBuf.assign(d->outMeta->getMessageLength(s), 0);
        });
        d->inFields = describe(d->inDescribed, d->status);
        d->columns = describe(d->outMeta, d->status);
    } catch (...) {
        // A half-prepared statement would look ready to isPrepared(), so everything obtained so
        // far is freed.
        d->unprepare();
        throw;
    }
    d->names = parsed.names;
    // The server's count decides, and the parser's names are padded or cut to fit it. That keeps
    // names and values the same length, which setParam() by name relies on when it uses one index
    // for both.
    const qsizetype count = qsizetype(d->inFields.size());
    while (d->names.size() < count)
        d->names << QString();
    d->names.resize(count);
    d->values = QVariantList(count);
}

bool Statement::isPrepared() const { return d->stmt != nullptr; }

void Statement::setTransaction(Transaction &trn) {
    if (&trn == d->trn)
        return;
    // A prepared handle belongs to its attachment, so when both transactions share one only the
    // cursor closes; otherwise the statement is prepared again from its stored text. The
    // comparison has to come before trn is replaced.
    const bool sameAttachment = d->trn && &d->trn->database() == &trn.database();
    d->closeCursor();
    if (!sameAttachment)
        d->unprepare();
    if (d->trn)
        d->trn->unregisterStatement(this);
    d->trn = &trn;
    trn.registerStatement(this);
    if (!sameAttachment && !d->sql.isEmpty() && trn.database().isAttached())
        prepare(d->sql);
}

int Statement::paramCount() const { return int(d->names.size()); }

QStringList Statement::paramNames() const { return d->names; }

void Statement::setParam(int index, const QVariant &v) {
    if (index < 0 || index >= d->values.size())
        throw Error(QStringLiteral("Parameter index %1 is out of range").arg(index));
    d->values[index] = v;
}

// Fills every place where the name occurs. The comparison is in upper case, as the parser stores
// names.
void Statement::setParam(const QString &name, const QVariant &v) {
    const QString key = name.toUpper();
    bool found = false;
    for (qsizetype i = 0; i < d->names.size(); ++i) {
        if (d->names[i] == key) {
            d->values[i] = v;
            found = true;
        }
    }
    if (!found)
        throw Error(QStringLiteral("Unknown parameter \"%1\"").arg(name));
}

void Statement::clearParams() { d->values = QVariantList(d->values.size()); }

void Statement::execute() {
    if (!d->stmt) {
        if (d->sql.isEmpty())
            throw Error(QStringLiteral("The statement has no SQL text"));
        prepare(d->sql);
    }
    Firebird::ITransaction *tra = d->trn->handle();
    d->closeCursor();
    d->fetched = 0;
    d->affected = 0;
    Firebird::IMessageMetadata *in = nullptr;
    void *inBuf = nullptr;
    if (!d->inFields.empty()) {
        d->fillInput();
        in = d->inMeta;
        inBuf = d->inBuf.data();
    }
    const bool cursor =
        d->stmtType == isc_info_sql_stmt_select || d->stmtType == isc_info_sql_stmt_select_for_upd;
    // Output columns without a cursor mean a single row, as from EXECUTE PROCEDURE, which the
    // execute call below writes straight into outBuf.
    const bool singleton = !cursor && !d->columns.empty();
    guarded(d->status, [&](auto *s) {
        if (cursor) {
            d->rs = d->stmt->openCursor(s, tra, in, inBuf, d->outMeta, 0);
        } else {
            d->stmt->execute(s, tra, in, inBuf, singleton ? d->outMeta : nullptr,
                             singleton ? d->outBuf.data() : nullptr);
        }
    });
    if (!cursor) {
        d->affected = d->recordCount();
        d->singletonPending = singleton;
        d->rowReady = singleton;
    }
}

bool Statement::fetch() {
    if (d->singletonPending) {
        // The row is already in outBuf; clearing the flag makes the second call return false.
        d->singletonPending = false;
        ++d->fetched;
        return true;
    }
    d->rowReady = false;
    if (!d->rs)
        return false;
    const int rc =
        guarded(d->status, [&](auto *s) { return d->rs->fetchNext(s, d->outBuf.data()); });
    // Closing as soon as the rows run out makes isOpen() false and frees the cursor without
    // waiting for close().
    if (rc != Firebird::IStatus::RESULT_OK) {
        d->closeCursor();
        return false;
    }
    ++d->fetched;
    d->rowReady = true;
    return true;
}

void Statement::close() { d->closeCursor(); }

bool Statement::isOpen() const { return d->rs != nullptr || d->singletonPending; }

int Statement::columnCount() const { return int(d->columns.size()); }

QString Statement::columnName(int i) const {
    return i >= 0 && i < columnCount() ? d->columns[size_t(i)].name : QString();
}

int Statement::columnIndex(const QString &name) const {
    const QString key = name.toUpper();
    for (size_t i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].name == key)
            return int(i);
    return -1;
}

int Statement::textLength(int i) const {
    if (i < 0 || i >= columnCount())
        return 0;
    const Field &f = d->columns[size_t(i)];
    if (f.type != SQL_TEXT && f.type != SQL_VARYING)
        return 0;
    // The connection's UTF-8 describes text at four bytes a character.
    return int(f.charset == kCharsetUtf8 ? f.length / 4 : f.length);
}

// A wrong index throws even without a row; a valid index without a row reads as null.
bool Statement::isNull(int i) const {
    if (i < 0 || i >= columnCount())
        throw Error(QStringLiteral("Column index %1 is out of range").arg(i));
    if (!d->rowReady)
        return true;
    return load<short>(d->outBuf.data() + d->columns[size_t(i)].nullOffset) != 0;
}

QVariant Statement::value(int i) const {
    if (isNull(i))
        return QVariant();
    const Field &f = d->columns[size_t(i)];
    const unsigned char *p = d->outBuf.data() + f.offset;
    switch (f.type) {
    // A negative scale means a decimal number kept as an integer. It is returned as a double and
    // so may be inexact; scaledValue() gives the raw integer.
    case SQL_SHORT:
        return f.scale < 0 ? QVariant(scaled(load<short>(p), f.scale))
                           : QVariant(int(load<short>(p)));
    case SQL_LONG:
        return f.scale < 0 ? QVariant(scaled(load<qint32>(p), f.scale)) : QVariant(load<qint32>(p));
    case SQL_INT64:
        return f.scale < 0 ? QVariant(scaled(load<qint64>(p), f.scale))
                           : QVariant(qlonglong(load<qint64>(p)));
    case SQL_FLOAT:
        return double(load<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return load<double>(p);
    case SQL_BOOLEAN:
        return *p != 0;
    case SQL_TEXT:
        if (f.charset == kCharsetOctets)
            return QByteArray(reinterpret_cast<const char *>(p), f.length);
        return charValue(reinterpret_cast<const char *>(p), f.length, f.charset);
    case SQL_VARYING: {
        const unsigned short len = load<unsigned short>(p);
        const char *text = reinterpret_cast<const char *>(p + 2);
        if (f.charset == kCharsetOctets)
            return QByteArray(text, len);
        return QString::fromUtf8(text, len);
    }
    case SQL_TIMESTAMP: {
        return d->timestamp(load<ISC_TIMESTAMP>(p));
    }
    case SQL_TYPE_DATE:
        return toDate(load<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return toTime(load<ISC_TIME>(p));
    // The row holds only the blob's id, so the content is read here, on each call, through the
    // statement's current attachment and transaction.
    case SQL_BLOB: {
        const QByteArray bytes =
            readBlob(d->attachment(), d->trn->handle(), load<ISC_QUAD>(p), d->status);
        if (f.subType == 1 && f.charset != kCharsetOctets)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    case SQL_NULL:
        return QVariant();
    default:
        throw Error(QStringLiteral("Column %1 has a type this layer cannot read").arg(f.name));
    }
}

QVariant Statement::value(const QString &name) const {
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Unknown column \"%1\"").arg(name));
    return value(i);
}

// Throws for a column that is not an exact number even when it is null, and reports the scale of a
// null too. 123.45 in a NUMERIC(9,2) column gives 12345 with scale -2.
std::optional<qint64> Statement::scaledValue(int i, int *scale) const {
    const bool null = isNull(i);
    const Field &f = d->columns[size_t(i)];
    if (scale)
        *scale = f.scale;
    const unsigned char *p = d->outBuf.data() + f.offset;
    std::optional<qint64> raw;
    switch (f.type) {
    case SQL_SHORT:
        raw = load<short>(p);
        break;
    case SQL_LONG:
        raw = load<qint32>(p);
        break;
    case SQL_INT64:
        raw = load<qint64>(p);
        break;
    default:
        throw Error(QStringLiteral("Column %1 is not an exact number").arg(f.name));
    }
    return null ? std::nullopt : raw;
}

// For a select this is the number of rows fetched so far, so it grows with fetch().
qint64 Statement::rowsAffected() const {
    const bool cursor =
        d->stmtType == isc_info_sql_stmt_select || d->stmtType == isc_info_sql_stmt_select_for_upd;
    return cursor ? d->fetched : d->affected;
}

Transaction &Statement::transaction() const { return *d->trn; }

QString Statement::sql() const { return d->sql; }

// Surplus params throw in setParam() and missing ones stay null. The result is null both for no
// row and for a null in the first column.
QVariant Statement::scalar(const QString &sql, const QVariantList &params) {
    prepare(sql);
    for (qsizetype i = 0; i < params.size(); ++i)
        setParam(int(i), params[i]);
    execute();
    QVariant result;
    if (fetch() && columnCount() > 0)
        result = value(0);
    // value() has to come before this, since closing clears rowReady and every column would then
    // read as null.
    close();
    return result;
}

// The SQL text stays, so the next execute() prepares again.
void Statement::releaseHandles() { d->unprepare(); }

// After this the destructor skips unregistering and Impl::attachment() throws.
void Statement::orphan() { d->trn = nullptr; }

} // namespace fb
