#pragma once

#include "base/ScriptedDialogs.h"
#include "db/Fb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts, not bytes.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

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
    static std::unique_ptr<QTemporaryDir> folder_;
};
