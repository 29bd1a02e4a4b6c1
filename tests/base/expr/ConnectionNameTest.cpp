/*
 * Checks the split of a database name into connection type, server and path, and the building of a
 * name from these parts. The table is run both ways: the parts of each name must give the same
 * name again, so a change to one function's rules needs the matching change in the other.
 */
#include "base/ConnectionName.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(ConnectionName, SplitsByTheFirstColonThenBackslashesThenAt) {
    const struct {
        const char *name;
        ConnectionType type;
        const char *server;
        const char *path;
    } cases[] = {
        {"srv:C:\\db\\plant.fdb", ConnectionType::TcpIp, "srv", "C:\\db\\plant.fdb"},
        {"C:\\db\\plant.fdb", ConnectionType::Local, "", "C:\\db\\plant.fdb"},
        {"\\\\srv\\db\\plant.fdb", ConnectionType::NetBeui, "srv", "db\\plant.fdb"},
        {"user@example.com", ConnectionType::Spx, "user", "example.com"},
        {"\\\\srv\\C:\\db.fdb", ConnectionType::TcpIp, "\\\\srv\\C", "\\db.fdb"},
        {"C:\\a@b.fdb", ConnectionType::Local, "", "C:\\a@b.fdb"},
        {"/var/db/plant.fdb", ConnectionType::Local, "", "/var/db/plant.fdb"},
        {"127.0.0.1:/var/db/plant.fdb", ConnectionType::TcpIp, "127.0.0.1", "/var/db/plant.fdb"},
        {"", ConnectionType::Local, "", ""},
    };
    for (const auto &c : cases) {
        const ConnectionName parts = SplitDatabaseName(QString::fromUtf8(c.name));
        EXPECT_EQ(parts.type, c.type) << c.name;
        EXPECT_EQ(parts.server, QString::fromUtf8(c.server)) << c.name;
        EXPECT_EQ(parts.path, QString::fromUtf8(c.path)) << c.name;
        // Confirming the dialog untouched writes the same name back.
        EXPECT_EQ(BuildDatabaseName(parts), QString::fromUtf8(c.name)) << c.name;
    }
}

TEST(ConnectionName, BuildsEachForm) {
    // A local name has no place for a server, so the one given is dropped.
    EXPECT_EQ(BuildDatabaseName({ConnectionType::Local, "ignored", "/db.fdb"}), "/db.fdb");
    EXPECT_EQ(BuildDatabaseName({ConnectionType::TcpIp, "srv", "/db.fdb"}), "srv:/db.fdb");
    EXPECT_EQ(BuildDatabaseName({ConnectionType::NetBeui, "srv", "db.fdb"}), "\\\\srv\\db.fdb");
    EXPECT_EQ(BuildDatabaseName({ConnectionType::Spx, "srv", "db.fdb"}), "srv@db.fdb");
}
