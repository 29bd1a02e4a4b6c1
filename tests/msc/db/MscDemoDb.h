#pragma once

#include "base/ScriptedDialogs.h"
#include "db/DataMod.h"
#include "msc/DataModMsc.h"
#include "msc/MscTasks.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The moment the demo plant was made at: a Monday morning.
inline const QDateTime kDemoNow(QDate(2026, 3, 2), QTime(10, 30));

// The demo plant, built once per program; each test works on a copy of its own, with a data
// module connected to it, the maintenance data module on its "msc" schema and the scripted
// dialogs recording every message.
class MscDemoDb : public testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A copy of the demo database under `name` in the suite's folder.
    static QString copyDemo(const QString &name);
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    void exec(const QString &sql, const QVariantList &params = {});
    // A task's values as its editor reads them.
    TaskValues taskValues(int id);

    fb::ConnectParams params;
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<TdmMsc> msc;

    static std::unique_ptr<QTemporaryDir> folder;
};
