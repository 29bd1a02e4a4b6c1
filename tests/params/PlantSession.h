#pragma once

#include "base/ScriptedDialogs.h"
#include "db/DataMod.h"
#include "tests/support/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The demo plant (forty days of statistics up to 3 March 2025, the sample reports) made once
// per test program in a temporary folder that is also the program folder (GRAVOLT_HOME); each
// test gets a connected data module, the demo operator logged in and the scripted Dialogs.
class PlantSessionTest : public testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static QString databasePath();
    static fb::ConnectParams connectParams();
    static QString programFile(const QString &relative);

    // Runs one statement on a connection of its own ("another workstation") and commits.
    static void executeElsewhere(const QString &sql, const QVariantList &values = {});
    static QVariant scalarElsewhere(const QString &sql, const QVariantList &values = {});

    void loginAs(int userId, const QString &name);

    std::unique_ptr<Tdm> data;
    ScriptedDialogs *dialogs = nullptr;

  private:
    static std::unique_ptr<QTemporaryDir> folder_;
};

namespace DemoUser {
constexpr int Supervisor = 1;
constexpr int Operator = 2; // modules 1, 2, 3, 4, 5, 6, 8, 10, 12, 13
constexpr int Mechanic = 4; // no modules
} // namespace DemoUser
