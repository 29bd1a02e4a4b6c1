/*
 * Checks the maintenance data module against a real Firebird copy of the demo plant: connecting to
 * a schema, building statements from table and column names, and reading rows for a list. What the
 * module writes is mostly read back by `scalar` with SQL of its own, so a mistake in the module's
 * reading can't hide one in its writing. Failures are judged by the return value, by LastError for
 * a connection, and by the messages the scripted dialogs recorded. Table names go in without the
 * schema prefix, except for TableExists and the raw SQL.
 */
#include "tests/msc/db/MscDemoDb.h"

#include "db/Fb.h"
#include "db/TransactionScope.h"
#include "msc/MscList.h"

using DataModMsc = MscDemoDb;

TEST_F(DataModMsc, ConnectSaysWhyTheSchemaIsNotThere) {
    // The demo has no extra databases; one is added that names a file that is not there.
    exec("INSERT INTO EXTRADATABASES (ID, ALIASNAME, DESCR, DBNAME) VALUES (1, 'gone', 'x', ?)",
         {folder->filePath("missing.fdb")});
    // This alias names a real copy, so it can fail only on the schema; the connection further down
    // uses it again.
    exec("INSERT INTO EXTRADATABASES (ID, ALIASNAME, DESCR, DBNAME) VALUES (2, 'arch', 'x', ?)",
         {copyDemo("arch.fdb")});
    // Both rows were added after SetUp had connected, so the list has to be read again before the
    // aliases can be found.
    dm->LoadExtraDatabases();

    struct Case {
        QString alias, schema, error;
    };
    // The cases follow the steps of a connection: unknown alias, file that can't be opened, schema
    // that isn't there. The schema message ends with the alias as given, so an empty alias leaves
    // nothing after the colon.
    const Case cases[] = {
        {"nope", "msc", "Дополнительная база данных не найдена: nope"},
        {"gone", "msc", "Ошибка подключения к базе данных: " + folder->filePath("missing.fdb")},
        {"", "plant", "Схема \"plant\" не найдена в базе данных: "},
        {"arch", "other", "Схема \"other\" не найдена в базе данных: arch"},
        // A prefix that is not a plain identifier would change the statements' text.
        {"", "msc_person --", "Схема \"msc_person --\" не найдена в базе данных: "},
        {"", "msc person", "Схема \"msc person\" не найдена в базе данных: "},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(msc->Connect(c.alias, c.schema)) << c.alias.toStdString();
        EXPECT_EQ(msc->LastError.toStdString(), c.error.toStdString());
        // SetUp had already connected to "msc", so a failed Connect must also give up the
        // connection it found.
        EXPECT_FALSE(msc->IsConnected());
    }

    // Spaces around the alias and the case of both names don't matter: " ARCH " finds 'arch'.
    // Success also clears the error left by the last case above.
    ASSERT_TRUE(msc->Connect(" ARCH ", "MSC")) << msc->LastError.toStdString();
    EXPECT_TRUE(msc->LastError.isEmpty());
    EXPECT_EQ(msc->database(), dm->GetExtraDatabase("arch"));
    EXPECT_TRUE(msc->TableExists("msc_Task"));
    EXPECT_FALSE(msc->TableExists("msc_nothing"));
    // Changes go to the extra database, not to the main one.
    ASSERT_TRUE(msc->DeleteById("task", 1));
    // `scalar` reads the main database, where task 1 must remain, while the next line asks the
    // module and finds it gone from the copy.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_task WHERE id = 1").toInt(), 1);
    EXPECT_EQ(msc->SelectValue("task", "count(*)", "id = ?", {1})->toInt(), 0);
}

TEST_F(DataModMsc, WritesEveryValueAsAParameter) {
    // A quote, a comment mark and a semicolon would each break or cut short a statement that had
    // the value pasted into its text.
    const QString descr = "Проверка 'кавычек' -- и ; точек с запятой";
    // A step of 0 reads the generator without moving it, so the insert must get exactly the next
    // number.
    const int before = scalar("SELECT GEN_ID(msc_sq_schedule_id, 0) FROM RDB$DATABASE").toInt();
    const int id = msc->InsertWithId(
        "schedule", {{"descr", descr}, {"duration", 15}, {"expire", 30}, {"autotask", 0}});
    EXPECT_EQ(id, before + 1);
    EXPECT_EQ(msc->SelectValue("schedule", "descr", "id = ?", {id}), QVariant(descr));

    ASSERT_TRUE(msc->UpdateById("schedule", id, {{"timetbl", "e /800;"}, {"expire", 45}}));
    EXPECT_EQ(scalar("SELECT timetbl || '|' || expire FROM msc_schedule WHERE id = ?", {id}),
              "e /800;|45");

    // The two links differ only in the reader. Deleting by schedule alone would remove both and
    // LIST would give NULL instead of "6".
    ASSERT_TRUE(msc->InsertLink("schedulereader", "schedule_id", "reader_id", id, 5));
    ASSERT_TRUE(msc->InsertLink("schedulereader", "schedule_id", "reader_id", id, 6));
    ASSERT_TRUE(msc->DeleteLink("schedulereader", "schedule_id", id, "reader_id", 5));
    EXPECT_EQ(scalar("SELECT LIST(reader_id) FROM msc_schedulereader WHERE schedule_id = ?", {id}),
              "6");

    ASSERT_TRUE(msc->DeleteById("schedule", id));
    // An aggregate returns a row even when nothing matches, so there is a value to dereference
    // here and it is 0.
    EXPECT_EQ(msc->SelectValue("schedule", "count(*)", "id = ?", {id})->toInt(), 0);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());

    // No row is no value; a statement that fails is no value and no message.
    EXPECT_FALSE(msc->SelectValue("schedule", "descr", "id = ?", {id}).has_value());
    EXPECT_FALSE(msc->SelectValue("schedule", "nonsense", "1 = 1").has_value());
    EXPECT_FALSE(msc->SelectValue("no_table", "count(*)", "1 = 1").has_value());
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(DataModMsc, ReportsWriteErrorsByTheirRules) {
    // A failed insert, update or delete says so with the server's message beneath and changes
    // nothing.
    EXPECT_FALSE(msc->UpdateById("schedule", 1, {{"duration", "не число"}}));
    // The table is really "schedulereader"; the extra underscore makes the statement fail, and the
    // server's message repeats the unknown name in capitals.
    EXPECT_FALSE(msc->DeleteLink("schedule_reader", "schedule_id", 1, "reader_id", 3));
    EXPECT_EQ(msc->InsertWithId("schedule", {{"duration", "x"}}), 0);
    // Listed in the order of the three calls above, since records are compared by position.
    const struct {
        const char *said;
        const char *cause;
    } shown[] = {{"Ошибка изменения записи!\n", "conversion"},
                 {"Ошибка удаления записи!\n", "SCHEDULE_READER"},
                 {"Ошибка добавления записи!\n", "conversion"}};
    ASSERT_EQ(dialogs->records.size(), std::size(shown));
    for (size_t i = 0; i < std::size(shown); ++i) {
        const QString text = dialogs->records[int(i)].text;
        EXPECT_EQ(dialogs->records[int(i)].kind, Dialogs::Kind::Error);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(shown[i].said))) << text.toStdString();
        EXPECT_TRUE(text.contains(shown[i].cause)) << text.toStdString();
    }

    // A link that exists already: the question, and on Yes the server's message.
    dialogs->records.clear();
    // The answer is queued first because the question is asked and answered inside InsertLink.
    dialogs->messageAnswers.enqueue(Dialogs::ResultYes);
    EXPECT_FALSE(msc->InsertLink("schedulereader", "schedule_id", "reader_id", 1, 3));
    ASSERT_EQ(dialogs->records.size(), 2);
    EXPECT_EQ(dialogs->records[0].text,
              "Ошибка добавления записи. Показать отладочную информацию?");
    EXPECT_EQ(dialogs->records[0].buttons, Dialogs::Yes | Dialogs::No);
    EXPECT_TRUE(dialogs->records[1].text.contains("PRIMARY"));
    dialogs->records.clear();
    dialogs->messageAnswers.enqueue(Dialogs::ResultNo);
    EXPECT_FALSE(msc->InsertLink("schedulereader", "schedule_id", "reader_id", 1, 3));
    EXPECT_EQ(dialogs->records.size(), 1);

    // Inside the caller's transaction the inserts fail silently and leave commit to it.
    dialogs->records.clear();
    {
        // The module's own write transaction is already active when the inserts run, which is how
        // they can tell that the caller will end it.
        fb::TransactionScope scope(msc->WriteTransaction());
        EXPECT_FALSE(msc->InsertLink("schedulereader", "schedule_id", "reader_id", 1, 3));
        EXPECT_EQ(msc->InsertWithId("schedule", {{"duration", "x"}}), 0);
        // A failed statement must not spoil the transaction: this link still goes in after two
        // failures.
        EXPECT_TRUE(msc->InsertLink("schedulereader", "schedule_id", "reader_id", 1, 7));
        EXPECT_TRUE(msc->WriteTransaction().isActive());
        scope.commit();
    }
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
    // The link to reader 3 that was there before plus the new one to reader 7 make two; the
    // refused duplicates added nothing.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_schedulereader WHERE schedule_id = 1").toInt(), 2);
}

TEST_F(DataModMsc, NextIdBelowOneInsertsNothing) {
    // The generator steps by one, so the next id is -4, which is refused before any insert.
    exec("SET GENERATOR msc_sq_person_id TO -5");
    EXPECT_EQ(msc->InsertWithId("person", {{"name", "Новый"}}), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_person WHERE name = 'Новый'").toInt(), 0);
    // Leaving early must not keep the write transaction open.
    EXPECT_FALSE(msc->WriteTransaction().isActive());
}

TEST_F(DataModMsc, ListRowsStopAtTheRoomAndSayWhetherMoreRemained) {
    // The first column becomes the id, the second the caption and the rest the cells. In the third
    // row isgroup 0 shows as "   0" and NULL as "   -".
    const QString sql = "SELECT id, name, isgroup, NULL FROM msc_person ORDER BY id";
    MscListRows three = ReadListRows(*msc, sql, {}, {}, 3);
    ASSERT_EQ(three.rows.size(), 3);
    EXPECT_TRUE(three.limitHit);
    EXPECT_EQ(three.rows[0].id, 1);
    EXPECT_EQ(three.rows[0].caption, "   Слесари");
    EXPECT_EQ(three.rows[2].cells, (QStringList{"   0", "   -"}));
    // Six people exactly fill a room of six, yet the limit isn't hit: that takes a further row
    // left unread.
    MscListRows all = ReadListRows(*msc, sql, {}, {}, 6);
    EXPECT_EQ(all.rows.size(), 6);
    EXPECT_FALSE(all.limitHit);
    EXPECT_FALSE(ReadListRows(*msc, "SELECT broken", {}, {}, 3).ok);
    EXPECT_EQ(LimitRowCaption(3), "ЛИМИТ-3");
}
