/*
 * Creates a plant database from lists of SQL text and keeps its key generators in step with the
 * data. CreatePlantDatabase runs the stages in a fixed order: generators and base tables, the
 * upgrade by CheckDatabase, the "none" rows with the foreign keys, the maintenance tables, and
 * last the generator values. Each list goes through runAll, which commits it on its own, so a
 * failure leaves earlier lists in the database. The generator lists serve both creation and
 * AdvanceGenerators, so their names are built in one place.
 */
#include "db/schema/PlantSchema.h"

#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/schema/WesDBCheck.h"

#include <QRegularExpression>

namespace {

// Tables of the data-collection servers. Weights are raw module units: hourly values fit an
// INTEGER, period totals up to a year need BIGINT.
const char *const DataServerTables[] = {
    "CREATE TABLE MODTYPES (IDMT INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(16), "
    "FNMODPROP VARCHAR(12), FNDATAINP VARCHAR(12))",
    "CREATE TABLE SMENALIST (IDSL INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(64))",
    "CREATE TABLE SMENAS (IDSMENA INTEGER NOT NULL PRIMARY KEY, IDSL INTEGER NOT NULL, "
    "SMENANUM SMALLINT NOT NULL, NAME VARCHAR(64), TIMEBEG INTEGER NOT NULL, "
    "TIMEEND INTEGER NOT NULL)",
    "CREATE TABLE MODULES (IDM INTEGER NOT NULL PRIMARY KEY, IDMT INTEGER NOT NULL, "
    "NAME VARCHAR(16) NOT NULL, DESCR VARCHAR(32), IDSL INTEGER, SVRNAME VARCHAR(16), "
    "ENABLED INTEGER DEFAULT 1, ARCVALSIZE INTEGER DEFAULT 10000, "
    "ARCOUTSIZE INTEGER DEFAULT 10000, ARCOUTPER INTEGER DEFAULT 60, "
    "ARCOUTTIME INTEGER DEFAULT 600, TIMEIDLE INTEGER DEFAULT 0)",
    "CREATE TABLE MAIN (IDM INTEGER NOT NULL PRIMARY KEY, DT TIMESTAMP, WES BIGINT, "
    "WNUM INTEGER, STATE INTEGER)",
    "CREATE TABLE MAINHR (IDM INTEGER NOT NULL, PERIOD INTEGER NOT NULL, DT TIMESTAMP, "
    "WES BIGINT, WNUM INTEGER, PRIMARY KEY (IDM, PERIOD))",
    "CREATE TABLE STAT (IDM INTEGER NOT NULL, PERTYPE SMALLINT NOT NULL, "
    "PERIOD INTEGER NOT NULL, DTBEG TIMESTAMP, DTEND TIMESTAMP, WES BIGINT, WNUM INTEGER, "
    "SWBEG BIGINT, SWEND BIGINT, WNBEG INTEGER, WNEND INTEGER, OUTWES NUMERIC(18,3), "
    "OUTNUM NUMERIC(18,3), PRIMARY KEY (IDM, PERIOD))",
    "CREATE INDEX STAT_DTBEG ON STAT (DTBEG)",
    "CREATE TABLE STATHR (IDM INTEGER NOT NULL, PERIOD INTEGER NOT NULL, PERTYPE SMALLINT, "
    "DTBEG TIMESTAMP, DTEND TIMESTAMP, WES INTEGER, WNUM INTEGER, PRIMARY KEY (IDM, PERIOD))",
    "CREATE INDEX STATHR_IDM_DTBEG ON STATHR (IDM, DTBEG)",
    "CREATE TABLE STATLOG (IDM INTEGER NOT NULL, PERTYPE SMALLINT, PERIOD INTEGER, "
    "DTBEG TIMESTAMP, DTEND TIMESTAMP, WES1 BIGINT, WES2 BIGINT, WNUM1 INTEGER, "
    "WNUM2 INTEGER, DTREC TIMESTAMP, IDUSER INTEGER)",
    "CREATE INDEX STATLOG_IDM_PERIOD ON STATLOG (IDM, PERIOD)",
    "CREATE TABLE STATIDLE (ID INTEGER NOT NULL PRIMARY KEY, IDM INTEGER NOT NULL, "
    "DTBEG TIMESTAMP, DTEND TIMESTAMP, COMMENT VARCHAR(255))",
    "CREATE INDEX STATIDLE_IDM_DTBEG ON STATIDLE (IDM, DTBEG)",
    // Cyclic archives: REC is the slot, 0 .. ARCVALSIZE (ARCOUTSIZE) - 1 of the module.
    "CREATE TABLE ARCVAL (IDM INTEGER NOT NULL, REC INTEGER NOT NULL, DT TIMESTAMP, "
    "WES BIGINT, WNUM INTEGER, PRIMARY KEY (IDM, REC))",
    "CREATE DESCENDING INDEX ARCVAL_DT ON ARCVAL (DT)",
    "CREATE TABLE ARCOUT (IDM INTEGER NOT NULL, REC INTEGER NOT NULL, DT TIMESTAMP, "
    "OUTWES NUMERIC(18,3), OUTNUM NUMERIC(18,3), PRIMARY KEY (IDM, REC))",
    "CREATE INDEX ARCOUT_IDM_DT ON ARCOUT (IDM, DT)",
    "CREATE TABLE ARCSTATUS (IDM INTEGER NOT NULL, REC INTEGER NOT NULL, DT TIMESTAMP, "
    "STATUS1 INTEGER, STATUS2 INTEGER, STATUS3 INTEGER, PRIMARY KEY (IDM, REC))",
    // The next slot to write in each cyclic archive of a module.
    "CREATE TABLE ARCIDX (IDM INTEGER NOT NULL PRIMARY KEY, ARCVALREC INTEGER, "
    "ARCOUTREC INTEGER)",
};

// This program's own tables as older versions created them.
const char *const ProgramTables[] = {
    "CREATE TABLE REPORTS (IDREP INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(128), "
    "DESCR VARCHAR(255), DTUPDATE TIMESTAMP, FRFILE BLOB SUB_TYPE BINARY, "
    "PRMLIST BLOB SUB_TYPE TEXT)",
    "CREATE TABLE TRENDS (IDTRD INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(128), "
    "DESCR VARCHAR(255), DTUPDATE TIMESTAMP, BODY BLOB SUB_TYPE TEXT)",
    "CREATE TABLE USERS (IDUSER INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(64), "
    "INFO VARCHAR(128), PSW VARCHAR(255) DEFAULT '')",
    "CREATE TABLE PREVILEGS (IDPREV INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(64), "
    "INFO VARCHAR(255))",
    "CREATE TABLE USERPREV (IDUSER INTEGER NOT NULL, IDPREV INTEGER NOT NULL, "
    "PRIMARY KEY (IDUSER, IDPREV))",
    "CREATE TABLE USERMDL (IDUSER INTEGER NOT NULL, IDM INTEGER NOT NULL, "
    "INPENABLE INTEGER DEFAULT 0, PRIMARY KEY (IDUSER, IDM))",
    "CREATE TABLE USERREP (IDUSER INTEGER NOT NULL, IDREP INTEGER NOT NULL, "
    "PRIMARY KEY (IDUSER, IDREP))",
    "CREATE TABLE USERTRD (IDUSER INTEGER NOT NULL, IDTRD INTEGER NOT NULL, "
    "PRIMARY KEY (IDUSER, IDTRD))",
    "CREATE TABLE PRODUCT (IDPROD INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(256), "
    "DESCR VARCHAR(256), CODE INTEGER)",
    "CREATE TABLE BRIGADA (IDBRIG INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(256), "
    "DESCR VARCHAR(256), CODE INTEGER)",
    "CREATE TABLE MGROUP (IDGROUP INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(256), "
    "DESCR VARCHAR(256), CODE INTEGER)",
    "CREATE TABLE MGROUPMOD (IDM INTEGER NOT NULL, IDGROUP INTEGER NOT NULL, "
    "PRIMARY KEY (IDGROUP, IDM))",
    "CREATE TABLE MPAIR (IDPAIR INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(256), "
    "DESCR VARCHAR(256), M1 INTEGER, M2 INTEGER)",
    // Pairs are inserted without a key.
    "CREATE TRIGGER MPAIR_BI FOR MPAIR ACTIVE BEFORE INSERT POSITION 0 "
    "AS BEGIN IF (NEW.IDPAIR IS NULL) THEN NEW.IDPAIR = GEN_ID(GEN_MPAIR_ID,1); END",
    "CREATE TABLE PRODUCTTAGS (ID INTEGER NOT NULL PRIMARY KEY, IDM INTEGER, IDPROD INTEGER, "
    "TAGNAME VARCHAR(1024))",
};

// Rows 0 stand for "no product" and "no brigade": every module and record points at one.
const char *const NoneRows[] = {
    "INSERT INTO PRODUCT (IDPROD, NAME, DESCR, CODE) VALUES (0, 'Нет', 'Продукт не назначен', 0)",
    "INSERT INTO BRIGADA (IDBRIG, NAME, DESCR, CODE) VALUES (0, 'Нет', 'Бригада не назначена', 0)",
};

// References whose target must stay while it is referenced; grants go with the user, right,
// report or trend they belong to, and shifts with their schedule. The archive tables of the data
// servers carry none: they outlive the dictionaries' rows.
const char *const ForeignKeys[] = {
    "ALTER TABLE MODULES ADD CONSTRAINT FK_MODULES_MODTYPES FOREIGN KEY (IDMT) "
    "REFERENCES MODTYPES (IDMT)",
    "ALTER TABLE MODULES ADD CONSTRAINT FK_MODULES_SMENALIST FOREIGN KEY (IDSL) "
    "REFERENCES SMENALIST (IDSL)",
    "ALTER TABLE MODULES ADD CONSTRAINT FK_MODULES_PRODUCT FOREIGN KEY (IDPROD) "
    "REFERENCES PRODUCT (IDPROD)",
    "ALTER TABLE MODULES ADD CONSTRAINT FK_MODULES_BRIGADA FOREIGN KEY (IDBRIG) "
    "REFERENCES BRIGADA (IDBRIG)",
    "ALTER TABLE SMENAS ADD CONSTRAINT FK_SMENAS_SMENALIST FOREIGN KEY (IDSL) "
    "REFERENCES SMENALIST (IDSL) ON DELETE CASCADE",
    "ALTER TABLE PRODUCTTAGS ADD CONSTRAINT FK_PRODUCTTAGS_PRODUCT FOREIGN KEY (IDPROD) "
    "REFERENCES PRODUCT (IDPROD)",
    "ALTER TABLE PRODUCTTAGS ADD CONSTRAINT FK_PRODUCTTAGS_MODULES FOREIGN KEY (IDM) "
    "REFERENCES MODULES (IDM)",
    "ALTER TABLE MGROUPMOD ADD CONSTRAINT FK_MGROUPMOD_MGROUP FOREIGN KEY (IDGROUP) "
    "REFERENCES MGROUP (IDGROUP)",
    "ALTER TABLE MGROUPMOD ADD CONSTRAINT FK_MGROUPMOD_MODULES FOREIGN KEY (IDM) "
    "REFERENCES MODULES (IDM)",
    "ALTER TABLE MPAIR ADD CONSTRAINT FK_MPAIR_M1 FOREIGN KEY (M1) REFERENCES MODULES (IDM)",
    "ALTER TABLE MPAIR ADD CONSTRAINT FK_MPAIR_M2 FOREIGN KEY (M2) REFERENCES MODULES (IDM)",
    "ALTER TABLE USERMDL ADD CONSTRAINT FK_USERMDL_MODULES FOREIGN KEY (IDM) "
    "REFERENCES MODULES (IDM)",
    "ALTER TABLE USERMDL ADD CONSTRAINT FK_USERMDL_USERS FOREIGN KEY (IDUSER) "
    "REFERENCES USERS (IDUSER) ON DELETE CASCADE",
    "ALTER TABLE USERPREV ADD CONSTRAINT FK_USERPREV_USERS FOREIGN KEY (IDUSER) "
    "REFERENCES USERS (IDUSER) ON DELETE CASCADE",
    "ALTER TABLE USERPREV ADD CONSTRAINT FK_USERPREV_PREVILEGS FOREIGN KEY (IDPREV) "
    "REFERENCES PREVILEGS (IDPREV) ON DELETE CASCADE",
    "ALTER TABLE USERREP ADD CONSTRAINT FK_USERREP_USERS FOREIGN KEY (IDUSER) "
    "REFERENCES USERS (IDUSER) ON DELETE CASCADE",
    "ALTER TABLE USERREP ADD CONSTRAINT FK_USERREP_REPORTS FOREIGN KEY (IDREP) "
    "REFERENCES REPORTS (IDREP) ON DELETE CASCADE",
    "ALTER TABLE USERTRD ADD CONSTRAINT FK_USERTRD_USERS FOREIGN KEY (IDUSER) "
    "REFERENCES USERS (IDUSER) ON DELETE CASCADE",
    "ALTER TABLE USERTRD ADD CONSTRAINT FK_USERTRD_TRENDS FOREIGN KEY (IDTRD) "
    "REFERENCES TRENDS (IDTRD) ON DELETE CASCADE",
};

// Maintenance tables, "%1" being the prefix. The archiving side deletes and keeps rows on its
// own terms, so the tables carry keys and indexes but no references.
const char *const MaintenanceTables[] = {
    "CREATE TABLE %1_schedule (id INTEGER NOT NULL PRIMARY KEY, descr VARCHAR(255), "
    "duration INTEGER DEFAULT 10 NOT NULL, expire INTEGER DEFAULT 60 NOT NULL, "
    "autotask SMALLINT DEFAULT 0 NOT NULL, timetbl VARCHAR(1000), "
    "deleted SMALLINT DEFAULT 0 NOT NULL)",
    "CREATE TABLE %1_schedulereader (schedule_id INTEGER NOT NULL, reader_id INTEGER NOT NULL, "
    "PRIMARY KEY (schedule_id, reader_id))",
    "CREATE TABLE %1_scheduleperson (schedule_id INTEGER NOT NULL, person_id INTEGER NOT NULL, "
    "PRIMARY KEY (schedule_id, person_id))",
    "CREATE TABLE %1_reader (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(128), "
    "readertype VARCHAR(32), idname VARCHAR(64), isgroup SMALLINT DEFAULT 0 NOT NULL, "
    "deleted SMALLINT DEFAULT 0 NOT NULL)",
    "CREATE TABLE %1_readergroup (reader_id INTEGER NOT NULL, reader_group_id INTEGER NOT NULL, "
    "PRIMARY KEY (reader_id, reader_group_id))",
    "CREATE TABLE %1_person (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(128), "
    "isgroup SMALLINT DEFAULT 0 NOT NULL, deleted SMALLINT DEFAULT 0 NOT NULL)",
    "CREATE TABLE %1_persongroup (person_id INTEGER NOT NULL, person_group_id INTEGER NOT NULL, "
    "PRIMARY KEY (person_id, person_group_id))",
    "CREATE TABLE %1_card (id INTEGER NOT NULL PRIMARY KEY, code VARCHAR(64), "
    "person_id INTEGER, dt_create TIMESTAMP, deleted SMALLINT DEFAULT 0 NOT NULL)",
    "CREATE TABLE %1_task (id INTEGER NOT NULL PRIMARY KEY, schedule_id INTEGER, "
    "reader_id INTEGER, descr VARCHAR(255), dt_create TIMESTAMP, dt_begin TIMESTAMP, "
    "dt_end TIMESTAMP, dt_expire TIMESTAMP, status SMALLINT DEFAULT 0 NOT NULL, "
    "person_id INTEGER, dt_reg TIMESTAMP)",
    "CREATE INDEX %1_task_dt_begin ON %1_task (dt_begin)",
    "CREATE INDEX %1_task_dt_create ON %1_task (dt_create)",
    "CREATE TABLE %1_taskperson (task_id INTEGER NOT NULL, person_id INTEGER NOT NULL, "
    "PRIMARY KEY (task_id, person_id))",
    "CREATE TABLE %1_input (id INTEGER NOT NULL PRIMARY KEY, dt TIMESTAMP, card_id INTEGER, "
    "reader_id INTEGER, person_id INTEGER, task_id INTEGER)",
    "CREATE INDEX %1_input_dt ON %1_input (dt)",
};

// Runs the statements in one transaction: a new database pays for one commit, not one each.
void runAll(fb::Database &db, const QStringList &statements) {
    // The order of the list is the order of execution: an index or trigger has to follow its
    // table. If a statement throws, the commit below is not reached.
    fb::Transaction trn(db, trnparams::writeConcurrency());
    trn.start();
    fb::Statement q(trn);
    for (const QString &sql : statements) {
        q.prepare(sql);
        q.execute();
    }
    trn.commit();
}

// Taking the array by reference keeps its length, so the loop works for a list of any size without
// a count or an end marker.
QStringList texts(const auto &statements, const QString &prefix = {}) {
    QStringList list;
    // QString::arg replaces every "%1" in the text, so an index statement gets the prefix in both
    // its own name and the table's. Without a prefix arg is skipped, as those texts have no place
    // for it. UTF-8 decoding matters for the Cyrillic words in NoneRows.
    for (const char *sql : statements)
        list << (prefix.isEmpty() ? QString::fromUtf8(sql) : QString::fromUtf8(sql).arg(prefix));
    return list;
}

// Firebird starts a new generator at 0, so its first draw by 1 yields 1. Rows inserted with
// explicit keys do not move it, and AdvanceGenerators has to catch up after them.
QStringList generatorsDDL(const std::vector<KeyGenerator> &generators) {
    QStringList list;
    for (const KeyGenerator &g : generators)
        list << "CREATE GENERATOR " + g.generator;
    return list;
}

} // namespace

// Pairs each generator with the table and key column it numbers. CreateBaseSchema creates one
// generator per entry and AdvanceGenerators moves it, so a table whose keys are to be generated
// needs an entry here. Link tables such as USERMDL have two-column keys and stay out.
const std::vector<KeyGenerator> &PlantKeyGenerators() {
    // Built once on the first call and alive until the program ends, so the returned reference
    // stays valid.
    static const std::vector<KeyGenerator> generators = [] {
        std::vector<KeyGenerator> list;
        const std::pair<const char *, const char *> keys[] = {
            {"MODULES", "IDM"},    {"MODTYPES", "IDMT"},  {"SMENALIST", "IDSL"},
            {"SMENAS", "IDSMENA"}, {"REPORTS", "IDREP"},  {"TRENDS", "IDTRD"},
            {"USERS", "IDUSER"},   {"PRODUCT", "IDPROD"}, {"BRIGADA", "IDBRIG"},
            {"MGROUP", "IDGROUP"}, {"PRODUCTTAGS", "ID"}, {"MPAIR", "IDPAIR"},
            {"STATIDLE", "ID"},
        };
        // MODULES and IDM become GEN_MODULES_ID. The MPAIR_BI trigger spells GEN_MPAIR_ID out, so
        // a change to this pattern must reach the trigger text as well.
        for (const auto &[table, key] : keys)
            list.push_back({QStringLiteral("GEN_%1_ID").arg(QLatin1String(table)),
                            QLatin1String(table), QLatin1String(key)});
        return list;
    }();
    return generators;
}

void CreateBaseSchema(fb::Database &db) {
    // Generators come first because the MPAIR_BI trigger among the program tables refers to one of
    // them. The tables are created without foreign keys, so their order among themselves does not
    // matter.
    runAll(db,
           generatorsDDL(PlantKeyGenerators()) + texts(DataServerTables) + texts(ProgramTables));
}

// Works on a connection of its own, detached at the end, so a caller has to connect separately to
// use the database. An exception in a stage goes to the caller and the later stages do not run.
void CreatePlantDatabase(const fb::ConnectParams &p) {
    fb::Database db;
    db.create(p);
    CreateBaseSchema(db);
    {
        // The block limits the transaction and statement of the upgrade: the statement is
        // destroyed first, then its transaction, and both are gone before runAll starts the next
        // one.
        fb::Transaction trnWrite(db, trnparams::writeConcurrency());
        fb::Statement WrQuery(trnWrite);
        CheckDatabase(WrQuery);
    }
    // Runs after CheckDatabase because the foreign keys name MODULES.IDPROD and MODULES.IDBRIG,
    // which the base CREATE TABLE does not have. The rows with key 0 go in before the constraints
    // that will point at them.
    runAll(db, texts(NoneRows) + texts(ForeignKeys));
    CreateMaintenanceSchema(db);
    // A copy, since the shared list is const and serves CreateBaseSchema too. EXTRADATABASES is
    // added only here: the base lists create neither that table nor its generator, so both must
    // exist by the time the upgrade is done.
    std::vector<KeyGenerator> generators = PlantKeyGenerators();
    generators.push_back({"GEN_EXTRADATABASES_ID", "EXTRADATABASES", "ID"});
    AdvanceGenerators(db, generators);
    db.detach();
}

// For the prefix "mnt" the task entry is generator mnt_sq_task_id, table mnt_task and key id. The
// link tables are absent because their keys are pairs of existing ids.
std::vector<KeyGenerator> MaintenanceKeyGenerators(const QString &prefix) {
    std::vector<KeyGenerator> list;
    for (const char *table : {"schedule", "reader", "person", "card", "task", "input"})
        list.push_back({QStringLiteral("%1_sq_%2_id").arg(prefix, QLatin1String(table)),
                        QStringLiteral("%1_%2").arg(prefix, QLatin1String(table)), "id"});
    return list;
}

void CreateMaintenanceSchema(fb::Database &db, const QString &prefix) {
    // The prefix is pasted into SQL text, as names cannot be statement parameters, so it is
    // checked first. A letter and up to 15 more characters make 16; the longest endings, such as
    // "_sq_schedule_id", add 15, which gives 31, the classic length limit of a Firebird
    // identifier.
    static const QRegularExpression identifier("^[A-Za-z][A-Za-z0-9_]{0,15}$");
    // Nothing has run yet when this throws. An empty prefix fails here as well, which matters
    // because texts() would leave "%1" in the statements for it.
    if (!identifier.match(prefix).hasMatch())
        throw Error("Недопустимый префикс схемы: " + prefix);
    runAll(db, texts(MaintenanceTables, prefix) + generatorsDDL(MaintenanceKeyGenerators(prefix)));
}

// Brings each generator up to the highest key in its table. The move is never backwards: a
// generator already ahead stays, an empty table counts as 0, and a second run over the same rows
// changes nothing.
void AdvanceGenerators(fb::Database &db, const std::vector<KeyGenerator> &generators) {
    QStringList statements;
    // GEN_ID with step 0 reads the value without moving it. With keys up to 17 and a generator at
    // 5, 17 > 5 holds, the step is 17 - 5 = 12, and the next draw by 1 gives 18. The block is
    // built as text because generator, table and column are names.
    for (const KeyGenerator &g : generators)
        statements << QStringLiteral(
                          "EXECUTE BLOCK AS DECLARE top BIGINT; BEGIN "
                          "SELECT COALESCE(MAX(%3), 0) FROM %2 INTO :top; "
                          "IF (top > GEN_ID(%1, 0)) THEN top = GEN_ID(%1, top - GEN_ID(%1, 0)); "
                          "END")
                          .arg(g.generator, g.table, g.key);
    // Runs in a transaction of its own, so callers must commit their rows first, as FillDemoPlant
    // does. Generator moves are outside transaction control in Firebird and stay even if a later
    // block fails.
    runAll(db, statements);
}
