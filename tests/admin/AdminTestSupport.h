#pragma once

#include "base/ScriptedDialogs.h"
#include "db/DataMod.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

// The program folder of the test process (GRAVOLT_HOME) with its dll folder, and one demo plant
// database for the whole program. Every change of a USERPREV, USERMDL, USERREP or USERTRD row
// adds a row to GRANTLOG, so tests can tell that a save wrote no grant row.
QString AdminProgramFolder();
QString AdminDatabasePath();

// Copies a library into the program's dll folder as fileName.
void InstallPlugin(const QString &library, const QString &fileName);
QString TestPluginPath(const QString &name); // the recording plug-ins: "tplug", "tbroken"
QString SamplePluginPath();                  // gvsample

// A data module connected to the demo plant, the scripted Dialogs, a fresh session of user 1.
class AdminDbTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    fb::Database &db() { return dm.pFIBDb; }
    void exec(const QString &sql) { dm.pFIBDb.executeImmediate(sql); }
    QVariant scalar(const QString &sql);

    ScriptedDialogs *dialogs = nullptr;
    Tdm dm;
};
