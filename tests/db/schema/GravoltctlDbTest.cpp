/*
 * Runs the gravoltctl program as a separate process and checks its exit code, its two output
 * streams and what it leaves on disk or in the database. Tests that need an old or damaged
 * database prepare it in this process, inside a block that closes the connection before the
 * program starts. Exit code 0 stands for success, 1 for a command that ran and failed, and 2 for a
 * wrong command line.
 */
#include "base/IniFile.h"
#include "base/SecretBox.h"
#include "base/WholeFile.h"
#include "db/schema/PlantSchema.h"
#include "db/schema/WesDBCheck.h"
#include "tests/db/schema/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

struct Outcome {
    int exitCode;
    QString out;
    QString err;
};

class GravoltctlDb : public ::testing::Test {
  protected:
    // Runs gravoltctl with its program folder in the test's folder (where the key file lives).
    Outcome gravoltctl(const QStringList &args) {
        QProcess p;
        // Starts from the inherited environment, because setProcessEnvironment replaces the whole
        // set and the program would otherwise lose PATH and the like.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GRAVOLT_HOME", temp.dir.path());
        p.setProcessEnvironment(env);
        p.start(GRAVOLTCTL_PATH, args);
        // The limit is two minutes. A fatal ASSERT cannot be used here, since it needs a function
        // that returns void.
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QString path(const QString &name) const { return temp.dir.filePath(name); }

    // gtest builds a new fixture for each test, so no test sees the folder, key file or database
    // of another.
    TempDatabase temp;
};

TEST_F(GravoltctlDb, CreateDbMakesACurrentDatabaseAndNeverOverwrites) {
    const QString db = temp.params.database;
    Outcome r = gravoltctl({"create-db", db});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The whole output is compared, so check-db may print nothing but the version line.
    EXPECT_EQ(gravoltctl({"check-db", db}).out, "WES_DATABASE_VERSION=20250909\n");

    // Size and time are taken before the second create-db, which must fail with the path in its
    // message and leave both unchanged.
    const qint64 size = QFileInfo(db).size();
    const QDateTime modified = QFileInfo(db).lastModified();
    r = gravoltctl({"create-db", db, "--demo"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(db)) << r.err.toStdString();
    EXPECT_EQ(QFileInfo(db).size(), size);
    EXPECT_EQ(QFileInfo(db).lastModified(), modified);

    // A missing database name and an unknown option are both usage errors, and the latter is
    // caught before the file is created.
    EXPECT_EQ(gravoltctl({"create-db"}).exitCode, 2);
    EXPECT_EQ(gravoltctl({"create-db", path("x.fdb"), "--bogus"}).exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(path("x.fdb")));
}

TEST_F(GravoltctlDb, CreateDbWithDemoFillsThePlant) {
    const Outcome r = gravoltctl({"create-db", temp.params.database, "--demo"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    fb::Database db;
    db.attach(temp.params);
    // More than one user is required because the seeded Supervisor alone would already give a
    // count of 1.
    EXPECT_GT(Scalar(db, "SELECT COUNT(*) FROM USERS").toInt(), 1);
    EXPECT_GT(Scalar(db, "SELECT COUNT(*) FROM STATHR").toInt(), 0);
    EXPECT_GT(Scalar(db, "SELECT COUNT(*) FROM msc_task").toInt(), 0);
}

TEST_F(GravoltctlDb, CheckDbUpgradesAnOldDatabase) {
    {
        fb::Database db;
        db.create(temp.params);
        CreateBaseSchema(db);
    }
    const Outcome r = gravoltctl({"check-db", temp.params.database, "--user", "SYSDBA"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "WES_DATABASE_VERSION=20250909\n");
    fb::Database db;
    db.attach(temp.params);
    EXPECT_TRUE(TableExists(db, "EXTRADATABASES"));
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM PREVILEGS").toInt(), 11);
}

TEST_F(GravoltctlDb, CheckDbAndRunScriptNameWhatTheDatabaseLacks) {
    const QString db = temp.params.database;
    {
        fb::Database plant;
        plant.create(temp.params);
        CreateBaseSchema(plant);
    }
    ASSERT_EQ(gravoltctl({"check-db", db}).exitCode, 0);
    {
        // After the upgrade recorded the current version, so the check adds nothing back.
        fb::Database plant;
        plant.attach(temp.params);
        for (const char *sql :
             {"DROP TABLE USERREP", "DROP TABLE REPORTS", "ALTER TABLE TRENDS DROP EXTRADB"})
            plant.executeImmediate(sql);
    }
    // The script lies in the Script folder under --home, while the command line names it only as
    // s.scr.
    QDir(temp.dir.path()).mkpath("Script");
    WriteWholeFile(path("Script/s.scr"), "s\r\n#SETREPORT a.fri\r\n");
    // Both commands must fail with the same message. Only check-db writes to the standard output,
    // as it still prints the version.
    const struct {
        QStringList args;
        const char *out;
    } runs[] = {
        {{"check-db", db}, "WES_DATABASE_VERSION=20250909\n"},
        {{"run-script", "--db", db, "--home", temp.dir.path(), "s.scr"}, ""},
    };
    for (const auto &run : runs) {
        const Outcome r = gravoltctl(run.args);
        EXPECT_EQ(r.exitCode, 1) << run.args[0].toStdString();
        EXPECT_EQ(r.out, run.out);
        // The names come sorted, not in the order of the drops: USERREP was dropped first but
        // REPORTS is listed first. A column is written with its table, as TRENDS.EXTRADB.
        EXPECT_EQ(r.err, run.args[0] + ": В базе данных нет таблиц: REPORTS, USERREP; нет полей: "
                                       "TRENDS.EXTRADB!\n");
    }
}

TEST_F(GravoltctlDb, CheckDbReportsTheServersErrorForADatabaseItCannotOpen) {
    const QString missing = path("missing.fdb");
    const Outcome r = gravoltctl({"check-db", missing});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();
    // A failed check must not leave a new, empty database behind under the mistyped name.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(GravoltctlDb, CheckDbTakesTheSettingsFileAndCommandLineOverrides) {
    {
        fb::Database db;
        db.create(temp.params);
        CreateBaseSchema(db);
    }
    // Points this process at the key file the program will use, as GRAVOLT_HOME is the same
    // folder. It has to come before ProtectSecret, or the program could not read the password
    // back.
    SetSecretKeyFile(path("gravolt.key"));
    const QString ini = path("gravolt.ini");
    {
        IniFile settings(ini);
        settings.writeString("Main", "DBName", temp.params.database);
        settings.writeString("Main", "DBUser", "SYSDBA");
        settings.writeString("Main", "DBPass", ProtectSecret("masterkey"));
    }
    Outcome r = gravoltctl({"check-db", "--ini", ini});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "WES_DATABASE_VERSION=20250909\n");

    // The database named on the command line wins over the file's.
    IniFile(ini).writeString("Main", "DBName", path("missing.fdb"));
    EXPECT_EQ(gravoltctl({"check-db", "--ini", ini}).exitCode, 1);
    EXPECT_EQ(gravoltctl({"check-db", temp.params.database, "--ini", ini}).exitCode, 0);

    // A password that was not protected with this workstation's key is not sent as it stands.
    IniFile(ini).writeString("Main", "DBPass", "masterkey");
    r = gravoltctl({"check-db", temp.params.database, "--ini", ini});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("DBPass")) << r.err.toStdString();
    // A password on the command line takes the place of DBPass, so the unreadable value in the
    // file no longer stops the run.
    EXPECT_EQ(
        gravoltctl({"check-db", temp.params.database, "--ini", ini, "--password", "x"}).exitCode,
        0);
    // The key file path is a setting of the whole process, so it is reset before the temporary
    // folder disappears.
    SetSecretKeyFile({});
}

} // namespace
