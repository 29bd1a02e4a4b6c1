// The process-wide data client while its data server goes away and comes back, and against one
// that never greets: the link shows lost within the time-outs, comes back within the reconnect
// time, and starting never waits for the network.
#include "base/Cp1251.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "dataclient/DataClient.h"
#include "dataclient/DataClientGlobal.h"
#include "dataclient/TelqotcpClient.h"
#include "dataclient/hubTcpClient.h"
#include "tests/dataclient/NetTestUtil.h"
#include "tests/support/ServedPlant.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <iostream>

namespace {

constexpr int kPeriodMs = 100;
constexpr int kReconnectS = 2;

struct Outage : testing::TestWithParam<int>, ServedPlant {
    void SetUp() override {
        for (const Plant::Module &m : Plant::DemoModules())
            plant.AddModule(m);
        serve(kPeriodMs);
        IniFile f(ini);
        f.writeInteger(kDataClientSection, "TimeReconnect", kReconnectS);
        f.writeInteger(kDataClientSection, "tlcl_reconnect", kReconnectS);
        useProtocol(GetParam());
        hubPort = hub->Port();
        telqoPort = telqo->Port();
    }
    void TearDown() override {
        DisconnectDataClient([](const QString &) {});
        FreeDataClient();
        QDir::setCurrent(previous);
    }
    bool hubProtocol() const { return GetParam() == TDataClient::Hub; }
    // The servers go as a killed process's do: listener and links closed.
    void killServers() {
        hub.reset();
        telqo.reset();
    }
    void restartServers() {
        hub = std::make_unique<HubServer>(store, faults, "127.0.0.1", hubPort);
        telqo = std::make_unique<TelqoServer>(store, faults, "127.0.0.1", telqoPort);
        hub->Start();
        telqo->Start();
    }
    // The bound for noticing a lost link: two poll periods and the read time-out.
    int lossBoundMs() const {
        const int readTimeout = hubProtocol() ? TTcpPortHolder().ReadTimeout : 3000;
        return 2 * kPeriodMs + readTimeout;
    }
    int hubPort = 0, telqoPort = 0;
};

TEST_P(Outage, LinkShowsLostAndComesBackWithinTheReconnectTime) {
    ConnectDataClient(ini, [](const QString &) {});
    TDataClient *client = DataClient();
    ASSERT_TRUE(client && client->WaitStarted(10000));
    ASSERT_FALSE(client->NoLink());
    const int date = client->TagIndex("line.SYSTEM.updatedate");
    ASSERT_GE(date, 0);
    store.SetValue("line.SYSTEM.updatedate", 20240101);
    ASSERT_TRUE(WaitFor([&] { return client->GetInt(date) == 20240101; }));

    const qint64 killed = SteadyMs();
    killServers();
    ASSERT_TRUE(WaitFor([&] { return client->NoLink(); }, lossBoundMs() + 1000));
    const qint64 lossMs = SteadyMs() - killed;
    EXPECT_LE(lossMs, lossBoundMs());
    EXPECT_TRUE(client->Active());

    store.SetValue("line.SYSTEM.updatedate", 20240202);
    const qint64 back = SteadyMs();
    restartServers();
    // A fresh value proves the link, not only the greeting.
    ASSERT_TRUE(WaitFor(
        [&] {
            const int i = client->TagIndex("line.SYSTEM.updatedate");
            return !client->NoLink() && i >= 0 && client->GetInt(i) == 20240202;
        },
        kReconnectS * 1000 + 10000));
    const qint64 reconnectMs = SteadyMs() - back;
    // One attempt every reconnect time, plus the attempt itself and the first poll.
    EXPECT_LE(reconnectMs, kReconnectS * 1000 + 4 * kPeriodMs + 500);
    std::cout << (hubProtocol() ? "Hub" : "Telqo") << ": link lost shown after " << lossMs
              << " ms, back " << reconnectMs << " ms after the server (reconnect time "
              << kReconnectS << " s)\n";
}

TEST_P(Outage, AClientStartedWithoutServerConnectsWhenItComes) {
    killServers();
    ConnectDataClient(ini, [](const QString &) {});
    TDataClient *client = DataClient();
    ASSERT_TRUE(client && client->WaitStarted(10000));
    EXPECT_TRUE(client->NoLink());
    store.SetValue("Dos1.OutputLimit", 41000);
    restartServers();
    EXPECT_TRUE(WaitFor(
        [&] {
            const int i = client->TagIndex("Dos1.OutputLimit");
            return !client->NoLink() && i >= 0 && client->GetInt(i) == 41000;
        },
        kReconnectS * 1000 + 10000));
}

TEST_P(Outage, ACommandGivenWithoutALinkIsNeverSentLate) {
    ConnectDataClient(ini, [](const QString &) {});
    TDataClient *client = DataClient();
    ASSERT_TRUE(client && client->WaitStarted(10000));
    const int limit = client->TagIndex("Dos1.OutputLimit");
    const int date = client->TagIndex("line.SYSTEM.updatedate");
    ASSERT_GE(limit, 0);
    ASSERT_GE(date, 0);
    store.SetValue("Dos1.OutputLimit", 100);

    killServers();
    ASSERT_TRUE(WaitFor([&] { return client->NoLink(); }, lossBoundMs() + 1000));
    // Whoever gave it saw the link down; minutes later the plant may be somewhere else.
    client->WriteInt(limit, 999);
    restartServers();
    // Two fresh values: the first may come with the reconnection itself, before any write
    // pass; the second proves a whole cycle, writes included, ran on the new link.
    for (int value : {20240303, 20240304}) {
        store.SetValue("line.SYSTEM.updatedate", value);
        ASSERT_TRUE(WaitFor(
            [&] {
                const int i = client->TagIndex("line.SYSTEM.updatedate");
                return !client->NoLink() && i >= 0 && client->GetInt(i) == value;
            },
            kReconnectS * 1000 + 10000));
    }
    EXPECT_EQ(store.Value("Dos1.OutputLimit"), 100)
        << "a command from the outage reached the plant";
    QFile log(ProgramPath("error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cp1251::decode(log.readAll()).contains("Dos1.OutputLimit"));

    // Commands given on the new link go through.
    client->WriteInt(client->TagIndex("Dos1.OutputLimit"), 555);
    EXPECT_TRUE(WaitFor([&] { return store.Value("Dos1.OutputLimit") == 555; }, 10000));
}

TEST_P(Outage, AServerThatStopsAnsweringShowsLostWithinTheReadTimeOut) {
    constexpr int kReadTimeoutMs = 500;
    IniFile(ini).writeInteger(kDataClientSection, "tlcl_timeout", kReadTimeoutMs);
    LoadDataClient(ini);
    TDataClient *client = DataClient();
    ASSERT_TRUE(client);
    if (hubProtocol()) // fixed by the protocol at a minute; shortened for the test
        static_cast<TDataClientHubsvrtcp *>(client)->InnerClient().Holder().ReadTimeout =
            kReadTimeoutMs;
    client->Start();
    ASSERT_TRUE(client->WaitStarted(10000));
    ASSERT_FALSE(client->NoLink());

    const qint64 stalled = SteadyMs();
    faults.delayMs = 2000; // alive, connected, and far too late
    ASSERT_TRUE(WaitFor([&] { return client->NoLink(); }, 10000));
    const qint64 lossMs = SteadyMs() - stalled;
    EXPECT_LE(lossMs, 2 * kPeriodMs + kReadTimeoutMs + 100);
    std::cout << (hubProtocol() ? "Hub" : "Telqo") << ": a silent server shown lost after "
              << lossMs << " ms (read time-out " << kReadTimeoutMs << " ms)\n";
    faults.delayMs = 0;
    DisconnectDataClient([](const QString &) {}); // interrupts the server's late answers too
}

// Accepts and says nothing: a data server stuck before its greeting.
struct Mute {
    Mute()
        : server([this](TcpLink &link) {
              while (!server.stopping() && link.IsOpen())
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }) {}
    TestServerThread server;
};

TEST_P(Outage, StartingAgainstAMuteServerNeitherWaitsNorHoldsTheStop) {
    Mute mute;
    IniFile(ini).writeInteger(kDataClientSection, hubProtocol() ? "Port" : "tlcl_port",
                              mute.server.Port());
    QStringList shown;
    ConnectDataClient(ini, [&](const QString &t) { shown.append(t); });
    TDataClient *client = DataClient();
    ASSERT_TRUE(client);
    // Back before the greeting could have come: the attempt goes on behind.
    EXPECT_TRUE(client->Connecting());
    EXPECT_TRUE(client->NoLink());
    EXPECT_EQ(shown, QStringList{"Подключение к серверу данных..."});
    const qint64 stop = SteadyMs();
    DisconnectDataClient([](const QString &) {});
    EXPECT_FALSE(client->Active());
    EXPECT_FALSE(client->Connecting());
    EXPECT_LT(SteadyMs() - stop, 2000); // a fuse: the stop interrupts the attempt
}

INSTANTIATE_TEST_SUITE_P(Protocols, Outage, testing::Values(1, 2), [](const auto &info) {
    return std::string(info.param == 1 ? "Hub" : "Telqo");
});

} // namespace
