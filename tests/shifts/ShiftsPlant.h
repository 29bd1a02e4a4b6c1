#pragma once

#include "base/ScriptedDialogs.h"
#include "db/Fb.h"

#include "tests/support/ProgramPlant.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

// A plant database created once per program for the shift windows' statements; each test gets
// the scripted dialogs and an attachment of its own.
class ShiftsPlant : public testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static fb::ConnectParams connectParams();

    void exec(const QString &sql, const QVariantList &params = {});
    // Every row of a select, columns joined by "|" (NULL as "-").
    QStringList rows(const QString &sql, const QVariantList &params = {});

    ScriptedDialogs *dialogs = nullptr;
    fb::Database db;

  private:
    static ProgramPlant plant_;
};
