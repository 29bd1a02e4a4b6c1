/*
 * Runs the Hub and Telqo data clients against servers over one emulated plant, through the global
 * functions that load, connect, disconnect and free the process-wide client. The protocol number
 * in the settings file decides which client is made, so useProtocol must come before loading. Tag
 * values can arrive later than the tag list, so tests wait for a value instead of reading it once.
 * The last test needs no server and checks the saved settings alone.
 */
#include "dataclient/DataClient.h"
#include "base/IniFile.h"
#include "dataclient/DataClientGlobal.h"
#include "dataclient/TelqotcpClient.h"
#include "dataclient/hubTcpClient.h"
#include "plantsim/HubServer.h"
#include "plantsim/Plant.h"
#include "plantsim/TelqoServer.h"
#include "tests/dataclient/NetTestUtil.h"
#include "tests/support/ServedPlant.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both servers over the demo plant, and a settings file pointing at them.
struct PlantFixture : ::testing::Test, ServedPlant {
    void SetUp() override {
        for (const Plant::Module &m : Plant::DemoModules())
            plant.AddModule(m);
        // One step at a known time gives the tags predictable values, such as the date 20240305
        // checked below.
        plant.Advance(1, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
        serve(20);
    }
    void TearDown() override {
        // The client belongs to the process, not to the fixture, so it would otherwise carry over
        // into the next test.
        FreeDataClient();
        QDir::setCurrent(previous);
    }
};

TEST_F(PlantFixture, BothProtocolsShowTheSamePlant) {
    // The second round connects while the client of the first still exists, so it also covers the
    // change from one protocol to the other.
    for (int protocol : {TDataClient::Hub, TDataClient::Telqo}) {
        SCOPED_TRACE(protocol);
        useProtocol(protocol);
        QStringList shown;
        ConnectDataClient(ini, [&](const QString &t) { shown.append(t); });
        EXPECT_EQ(shown.value(0), "Подключение к серверу данных...");
        TDataClient *client = DataClient();
        ASSERT_TRUE(client);
        // The checks on the tag list need a finished start, so this waits for it, up to 10 s.
        ASSERT_TRUE(client->WaitStarted(10000));
        EXPECT_EQ(client->ProtocolKind(), protocol);
        EXPECT_TRUE(client->Active());
        EXPECT_FALSE(client->NoLink());
        EXPECT_EQ(client->TagCount(), store.Count());

        const int date = client->TagIndex("line.SYSTEM.updatedate"); // any letter case
        ASSERT_GE(date, 0);
        EXPECT_TRUE(WaitFor([&] { return client->GetInt(date) == 20240305; }));
        EXPECT_EQ(client->GetString(client->TagIndex("Dos1.OutputLimit")), "40000");
        EXPECT_TRUE(client->IsValid(date));
        EXPECT_EQ(client->TagIndex("No.Such"), -1);

        // Start a controller: the plant runs it and the view sees the state come back.
        const int state = client->TagIndex("Dos1.State");
        // Command 1 brings the state to 1 and command 2 brings it back to 0. The second is written
        // as text, so both ways of writing are covered.
        client->WriteInt(client->TagIndex("Dos1.SetCmd"), 1);
        EXPECT_TRUE(WaitFor([&] { return client->GetInt(state) == 1; }));
        client->WriteString(client->TagIndex("Dos1.SetCmd"), "2");
        EXPECT_TRUE(WaitFor([&] { return client->GetInt(state) == 0; }));

        shown.clear();
        DisconnectDataClient([&](const QString &t) { shown.append(t); });
        EXPECT_EQ(shown, QStringList({"Отключение от сервера данных...", ""}));
        // Disconnecting stops the client but does not delete it, so the pointer can still be used
        // here.
        EXPECT_FALSE(client->Active());
    }
}

TEST_F(PlantFixture, LoadKeepsOrReplacesTheClientByProtocol) {
    // Protocol 0 selects no client at all.
    useProtocol(0);
    LoadDataClient(ini);
    EXPECT_EQ(DataClient(), nullptr);

    useProtocol(1);
    LoadDataClient(ini);
    TDataClient *hubClient = DataClient();
    ASSERT_TRUE(hubClient);
    EXPECT_EQ(hubClient->Port(), hub->Port());
    // Port is the key of the Hub client; Telqo reads tlcl_port from the same section.
    IniFile(ini).writeInteger(kDataClientSection, "Port", 1234);
    LoadDataClient(ini);
    EXPECT_EQ(DataClient(), hubClient); // same object, settings read again
    EXPECT_EQ(DataClient()->Port(), 1234);

    useProtocol(2);
    LoadDataClient(ini);
    ASSERT_TRUE(DataClient());
    // DataClient() is asked anew, since hubClient was obtained for the other protocol.
    EXPECT_EQ(DataClient()->ProtocolKind(), TDataClient::Telqo);
    EXPECT_EQ(DataClient()->Port(), telqo->Port());
}

TEST_F(PlantFixture, TelqoStartWithoutServerIsActiveWithoutLink) {
    useProtocol(2);
    // Nothing is expected to listen on this port. The start must still complete, leaving a client
    // that is active but has no link.
    IniFile(ini).writeInteger(kDataClientSection, "tlcl_port", 1);
    ConnectDataClient(ini, [](const QString &) {});
    ASSERT_TRUE(DataClient());
    ASSERT_TRUE(DataClient()->WaitStarted(10000));
    EXPECT_TRUE(DataClient()->Active());
    EXPECT_TRUE(DataClient()->NoLink());
    EXPECT_EQ(DataClient()->GetInt(0), 0); // no tags: defaults, no crash
}

TEST(DataClientSettings, EachProtocolKeepsItsOwnKeysInOneSection) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("s.ini");
    TDataClientTelqotcp telqo;
    telqo.InnerClient().Filter = "^Dos";
    // These combine to the 10 expected after loading.
    telqo.InnerClient().Flags = 2 | 8;
    telqo.InnerClient().Auth = true;
    telqo.InnerClient().TimeReconnect = 7;
    telqo.SaveSettings(ini, "X");
    TDataClientHubsvrtcp hub;
    hub.InnerClient().Module().TagFilterStr = "Dos*";
    hub.InnerClient().Holder().Port = 4000;
    // Saved second into the same section, so a key used by both would overwrite Telqo's value and
    // fail the checks below.
    hub.SaveSettings(ini, "X");

    TDataClientTelqotcp telqo2;
    telqo2.LoadSettings(ini, "X");
    EXPECT_EQ(telqo2.Filter(), "^Dos");
    EXPECT_EQ(telqo2.InnerClient().Flags, 10);
    EXPECT_TRUE(telqo2.InnerClient().Auth);
    EXPECT_EQ(telqo2.InnerClient().TimeReconnect, 7);
    // The port was not set on telqo, so this is the client's own default after a save and a load.
    EXPECT_EQ(telqo2.Port(), 40000);
    TDataClientHubsvrtcp hub2;
    hub2.LoadSettings(ini, "X");
    EXPECT_EQ(hub2.Filter(), "Dos*");
    EXPECT_EQ(hub2.Port(), 4000);
    const IniFile f(ini);
    EXPECT_EQ(f.readString("X", "ClassName"), "TTcpImportClientModule");
    // The fallback of 0 differs from 500, so this passes only if the key was really written.
    EXPECT_EQ(f.readInteger("X", "Period", 0), 500);
    EXPECT_EQ(f.readString("X", "TagFilterStr"), "Dos*");
}

} // namespace
