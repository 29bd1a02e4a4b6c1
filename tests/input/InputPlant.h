#pragma once

#include "base/ScriptedDialogs.h"
#include "db/DataMod.h"

#include "tests/support/ProgramPlant.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

// The small plant of the manual-input tests, created once per program: module 1 ("Весы\Линия
// 1") weighs in units of WMUL 10 grams on the schedule 08:00–19:59 / 20:00–07:59; user 2
// "Оператор" holds right 17 with module 1 open to manual input; user 3 "Наблюдатель" holds the
// right but module 1 only to view. Each test starts with empty statistics tables and a
// connected data module.
class InputPlant : public testing::Test {
  protected:
    static constexpr int kModule = 1;
    static constexpr int kOperator = 2;
    static constexpr int kViewer = 3;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static fb::ConnectParams connectParams();

    // Makes `table` refuse every row that fails `check`, as a plant database lacking the table
    // would refuse all of them; lifted when the test ends.
    void refuseRows(const QString &table, const QString &check);

    void exec(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Every row of a select, each row's columns joined by "|" (NULL shown as "-").
    QStringList rows(const QString &sql);

    ScriptedDialogs *dialogs = nullptr;
    Tdm dm;

  private:
    static ProgramPlant plant_;
    QStringList refusing_;
};
