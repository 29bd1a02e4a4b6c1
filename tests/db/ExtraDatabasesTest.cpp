/*
 * Tests the list of extra databases kept in the main one: loading it, connecting by alias,
 * pointing the shared query at an entry and freeing everything. A test first adds rows, then calls
 * LoadExtraDatabases, which only reads the list, and then ConnectExtraDatabases, which attaches
 * the aliases it is given. Aliases are matched without regard to case or surrounding blanks.
 */
#include "tests/db/PlantDb.h"

// The plant database lists extra databases; "arch" exists beside it under a name given with the
// main database's folder as placeholder-free path.
class ExtraDatabasesTest : public PlantDb {
  protected:
    // Creates the second database with the main one's user and password and a table found only
    // there, so a query on it proves which database it reached. It is detached again so that the
    // later connection is the only one counted.
    void SetUp() override {
        PlantDb::SetUp();
        archParams = params;
        archParams.database = tmp.filePath("arch.fdb");
        fb::Database arch;
        arch.create(archParams);
        arch.executeImmediate("CREATE TABLE ARCHONLY (V INTEGER)");
        arch.executeImmediate("INSERT INTO ARCHONLY VALUES (77)");
        arch.detach();
    }

    // Commits in a transaction of its own, so the row is there for LoadExtraDatabases. The
    // description is built from the trimmed alias and reappears in the error messages.
    void addExtra(int id, const QString &alias, const QString &dbName, const QString &user = {},
                  const QString &password = {}) {
        const QVariantList values{id, alias, "Архив " + alias.trimmed(), dbName, user, password};
        fb::Transaction trn(dm.pFIBDb);
        trn.start();
        fb::Statement st(trn, "INSERT INTO EXTRADATABASES (ID, ALIASNAME, DESCR, DBNAME, DBUSER, "
                              "DBPASS) VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < values.size(); ++i)
            st.setParam(i, values[i]);
        st.execute();
        trn.commit();
    }

    // Attachments of people (not of the engine itself) to the database of rec.
    QVariant attachments(TExtradataRec &rec) {
        return scalar("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0",
                      rec.database.get());
    }

    fb::ConnectParams archParams;
};

TEST_F(ExtraDatabasesTest, ConnectsEachListedAliasOnce) {
    addExtra(1, " arch ", archParams.database);
    dm.LoadExtraDatabases();
    TExtradataRec *rec = dm.FindExtraDatabase("ARCH");
    ASSERT_NE(rec, nullptr);
    EXPECT_FALSE(rec->database->isAttached());

    // A list with nothing but blanks gives false and attaches nothing.
    EXPECT_FALSE(dm.ConnectExtraDatabases("  ", true));
    EXPECT_FALSE(rec->database->isAttached());

    // The empty entry, the repeated alias and the unknown one are passed over without a message,
    // leaving a single attachment. The true asks for a started transaction, while the call with
    // false further down leaves it inactive.
    EXPECT_TRUE(dm.ConnectExtraDatabases(",  arch ,ARCH, unknown", true));
    EXPECT_TRUE(rec->database->isAttached());
    EXPECT_TRUE(rec->transaction->isActive());
    EXPECT_EQ(attachments(*rec), 1);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());

    dm.CommitExtraDatabases();
    EXPECT_FALSE(rec->transaction->isActive());
    EXPECT_TRUE(dm.ConnectExtraDatabases("arch", false));
    EXPECT_FALSE(rec->transaction->isActive());
}

TEST_F(ExtraDatabasesTest, EmptyUserAndPasswordAreTheMainOnes) {
    addExtra(1, "arch", archParams.database);
    // The password is stored in its protected form, and the checks below expect it in plain form
    // after loading.
    addExtra(2, "other", archParams.database, "REPORTER", ProtectSecret("arch-secret"));
    dm.LoadExtraDatabases();
    ASSERT_EQ(dm.extraDatabases().size(), 2u);

    TExtradataRec &arch = *dm.FindExtraDatabase("arch");
    EXPECT_EQ(arch.params.user, "PLANT");
    EXPECT_EQ(arch.params.password, "main-secret");
    TExtradataRec &other = *dm.FindExtraDatabase("other");
    EXPECT_EQ(other.params.user, "REPORTER");
    EXPECT_EQ(other.params.password, "arch-secret");

    ASSERT_TRUE(dm.ConnectExtraDatabases("arch,other", false));
    // Asks the server who is logged in, so the fallback user and the entry's own user are checked
    // in use and not only in the record.
    EXPECT_EQ(scalar("SELECT CURRENT_USER FROM RDB$DATABASE", arch.database.get()), "PLANT");
    EXPECT_EQ(scalar("SELECT CURRENT_USER FROM RDB$DATABASE", other.database.get()), "REPORTER");
    EXPECT_EQ(other.database->params().password, "arch-secret");
}

TEST_F(ExtraDatabasesTest, FailedConnectionIsReportedAndTheRestConnects) {
    const QString missing = tmp.filePath("missing.fdb");
    addExtra(1, "lost", missing);
    // This password is not in protected form, so the entry fails although its database exists.
    addExtra(2, "garbled", archParams.database, "", "not a protected password");
    addExtra(3, "arch", archParams.database);
    dm.LoadExtraDatabases();

    // The result is still true, because the two failures do not stop arch from connecting. Each
    // failure gives one message, in list order, with the alias, the description and the path.
    EXPECT_TRUE(dm.ConnectExtraDatabases("lost,garbled,arch", true));
    EXPECT_EQ(dialogs->messageTexts(),
              (QStringList{"Ошибка подключения к базе данных - lost - Архив lost\n" + missing,
                           "Ошибка подключения к базе данных - garbled - Архив garbled\n" +
                               archParams.database}));
    EXPECT_EQ(dialogs->records.first().kind, Dialogs::Kind::Error);
    EXPECT_FALSE(dm.GetExtraDatabase("lost")->isAttached());
    EXPECT_FALSE(dm.GetExtraDatabase("garbled")->isAttached());
    EXPECT_TRUE(dm.GetExtraDatabase("arch")->isAttached());
}

TEST_F(ExtraDatabasesTest, QueryCanBePointedAtAnExtraDatabaseAndBack) {
    addExtra(1, "arch", archParams.database);
    dm.LoadExtraDatabases();
    ASSERT_TRUE(dm.ConnectExtraDatabases("arch", true));

    dm.UseExtraDatabaseForQuery(" Arch ");
    // Works without starting a transaction, since connecting with true already did that. Back on
    // the main database trnRead has to be started by hand.
    EXPECT_EQ(dm.Query.scalar("SELECT V FROM ARCHONLY"), 77);

    dm.UseMainDatabaseForQuery();
    dm.trnRead.start();
    EXPECT_EQ(dm.Query.scalar("SELECT COUNT(*) FROM EXTRADATABASES"), 1);
    dm.trnRead.commit();

    // An unknown alias leaves the query on the main read transaction.
    dm.UseExtraDatabaseForQuery("nosuch");
    EXPECT_EQ(&dm.Query.transaction(), &dm.trnRead);
}

TEST_F(ExtraDatabasesTest, ConnectionsAreFoundByComponentName) {
    addExtra(1, "arch", archParams.database);
    dm.LoadExtraDatabases();
    EXPECT_EQ(dm.findConnectionByName("pFIBDb"), &dm.pFIBDb);
    // The connection is named ds plus the alias and the transaction trn plus the alias. Only
    // connections are found this way, so trnarch gives null.
    EXPECT_EQ(dm.findConnectionByName("dsarch"), dm.GetExtraDatabase("arch"));
    EXPECT_EQ(dm.FindExtraDatabase("arch")->transactionName(), "trnarch");
    EXPECT_EQ(dm.findConnectionByName("trnarch"), nullptr);
    EXPECT_EQ(dm.GetExtraDatabase(""), nullptr);

    // Freeing (as at logout) forgets the list and the shared statement is back on the main one.
    ASSERT_TRUE(dm.ConnectExtraDatabases("arch", true));
    dm.UseExtraDatabaseForQuery("arch");
    // The query still points at the extra database here, so freeing has to move it back before its
    // transaction disappears.
    dm.FreeExtraDatabases();
    EXPECT_TRUE(dm.extraDatabases().empty());
    EXPECT_EQ(&dm.Query.transaction(), &dm.trnRead);
}

TEST_F(ExtraDatabasesTest, PlaceholdersTakeTheMainDatabasesHost) {
    addExtra(1, "remote", "{hostport}:/data/arch.fdb");
    // Loading only expands the path and does not connect, so the folder need not exist. The empty
    // host leaves the colon at the front.
    dm.LoadExtraDatabases();
    // The main database is a local file here: no host.
    EXPECT_EQ(dm.FindExtraDatabase("remote")->params.database, ":/data/arch.fdb");
    EXPECT_EQ(dm.ExpandDBName("{host}"), "");
}
