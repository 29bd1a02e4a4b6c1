#pragma once

#include "db/RowGuard.h"
#include "tests/db/FbTestDatabase.h"
#include "tests/msc/db/MscDemoDb.h"
#include "tests/support/ServedCopy.h"

#include <QFile>

// Two workstations on one plant database: session A (dm, msc) and session B, each with its own
// attachment, on the embedded engine and on the Firebird server. Each read what they show, then
// write; the later writer of a row changed or deleted meanwhile is refused and told so.
class ConcurrentEdits : public MscDemoDb, public testing::WithParamInterface<Backend> {
  protected:
    void SetUp() override {
        MscDemoDb::SetUp();
        if (GetParam() == Backend::Server)
            moveToServer();
        if (IsSkipped() || HasFatalFailure())
            return;
        dmB = std::make_unique<Tdm>();
        dmB->connect(params);
        mscB = std::make_unique<TdmMsc>(*dmB);
        ASSERT_TRUE(mscB->Connect("", "msc")) << mscB->LastError.toStdString();
    }

    void TearDown() override {
        setDm(nullptr);
        mscB.reset();
        if (dmB)
            dmB->disconnect();
        MscDemoDb::TearDown();
        served.reset();
    }

    // Session A on a copy of the demo plant that the test server serves.
    void moveToServer() {
        served = std::make_unique<ServedCopy>(folder->filePath("demo.fdb"));
        if (served->params.database.isEmpty())
            GTEST_SKIP() << ServedCopy::NoServer;
        msc.reset();
        dm->disconnect();
        params.database = served->params.database;
        params.password = served->params.password;
        dm->connect(params);
        msc = std::make_unique<TdmMsc>(*dm);
        ASSERT_TRUE(msc->Connect("", "msc")) << msc->LastError.toStdString();
    }

    // Makes `session` the workstation that code working through dm() runs on.
    static void workOn(Tdm &session) { setDm(&session); }

    std::unique_ptr<Tdm> dmB;
    std::unique_ptr<TdmMsc> mscB;
    std::unique_ptr<ServedCopy> served;
};

inline const QString kChanged = RowConflictText(RowWrite::Changed);
inline const QString kGone = RowConflictText(RowWrite::Gone);
