#pragma once

#include "db/Fb.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// Where a test database lives: a file of the embedded engine, or a database of the Firebird
// server that scripts/firebird-test-server starts (its env names the server).
enum class Backend { Embedded, Server };

inline void PrintTo(Backend b, std::ostream *os) {
    *os << (b == Backend::Embedded ? "embedded engine" : "server over TCP");
}

inline std::string backendName(const testing::TestParamInfo<Backend> &info) {
    return info.param == Backend::Embedded ? "Embedded" : "Server";
}

// A fresh WIN1251 database per test, created in SetUp and dropped in TearDown.
class FbTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (GetParam() == Backend::Server) {
            const QString server = qEnvironmentVariable("GRAVOLT_FB_SERVER");
            const QString dir = qEnvironmentVariable("GRAVOLT_FB_DIR");
            if (server.isEmpty() || dir.isEmpty())
                GTEST_SKIP() << "no Firebird server: GRAVOLT_FB_SERVER and GRAVOLT_FB_DIR are "
                                "unset (scripts/firebird-test-server env sets them)";
            params.database = server + ":" + dir + "/" +
                              QUuid::createUuid().toString(QUuid::WithoutBraces) + ".fdb";
            params.password = qEnvironmentVariable("GRAVOLT_FB_PASSWORD");
        } else {
            ASSERT_TRUE(tmp.isValid());
            params.database = tmp.filePath("test.fdb");
        }
        db.create(params);
    }

    void TearDown() override {
        if (!db.isAttached() && !params.database.isEmpty() && !IsSkipped())
            db.attach(params);
        if (db.isAttached())
            db.drop();
    }

    // Opens a second attachment to the same database.
    std::unique_ptr<fb::Database> attachAgain() {
        auto other = std::make_unique<fb::Database>();
        other->attach(params);
        return other;
    }

    QTemporaryDir tmp;
    fb::ConnectParams params;
    fb::Database db;
};

#define FB_BACKENDS(Suite)                                                                         \
    INSTANTIATE_TEST_SUITE_P(, Suite, testing::Values(Backend::Embedded, Backend::Server),         \
                             backendName)
