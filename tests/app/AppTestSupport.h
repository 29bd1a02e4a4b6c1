#pragma once

#include "base/ScriptedDialogs.h"
#include "db/DataMod.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WidgetTests.h"

#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The program folder of the test process (GRAVOLT_HOME), shared by every test.
QString TestProgramFolder();

// Reads a file of the program folder as bytes (empty when missing).
QByteArray ProgramFile(const QString &name);
void WriteProgramFile(const QString &name, const QByteArray &bytes);

// A clean start for each test: no settings file, default process-wide values, no session, the
// scripted Dialogs recording every message.
class ShellTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    ScriptedDialogs *dialogs = nullptr;
};

// Users of the test plant, beside the supervisor (id 1, no password).
namespace TestUser {
constexpr int Operator = 2; // "Оператор", password "1234", rights 16, 17, 18
constexpr int Technolog = 3; // "Технолог", password "1234", one report, right 12, no right 17
constexpr int NoRights = 4; // "Кладовщик", no password, nothing granted
} // namespace TestUser

// One plant database for the whole suite and a data module for each test, not yet connected;
// the settings point at the database.
class PlantShellTest : public ShellTest {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static QString databasePath();

    std::unique_ptr<Tdm> dm;

  private:
    static std::unique_ptr<QTemporaryDir> folder_;
};
