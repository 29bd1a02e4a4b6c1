/*
 * Drives the Hub client's protocol code from both ends. The HubEdge tests open a TTcpPortHolder by
 * hand against a scripted server, so each reply byte is chosen by the test and ReadValues runs on
 * the test's own thread. The HubWire test checks the text and checksum helpers without a socket.
 * The HubLive tests start the whole client against a real HubServer over a TagStore, change the
 * store or the fault switches, and wait with WaitFor because the effects arrive from other
 * threads.
 */
#include "dataclient/HubWire.h"
#include "dataclient/hubTcpClient.h"
#include "plantsim/HubServer.h"
#include "tests/dataclient/NetTestUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A Hub server that knows a fixed list of names and answers the list requests; everything
// else comes from the test's own answers, keyed by the request's first word.
ScriptedLineServer::Script hubScript(QList<QByteArray> names,
                                     std::function<QByteArray(const QByteArray &)> values) {
    // Both arguments are captured by value: the server calls the script from its own thread long
    // after hubScript has returned.
    return [names, values](const QByteArray &request) -> QByteArray {
        const QByteArray word = request.split(' ').first();
        if (word == "SETFILTER")
            return "101 OK\r\n";
        if (word == "GETFILTER")
            return "102 '*'\r\n";
        // The openings in these tests still succeed, so the client has to take this refusal as
        // harmless.
        if (word == "CLEAREXTRALIST")
            return "400 Unknown command\r\n";
        if (word == "CREATETAGLIST")
            return "103 " + hubwire::Hex(names.size()) + "\r\n";
        if (word == "GETTAGLIST") {
            // 11 skips "GETTAGLIST " with its blank, so "GETTAGLIST 1A" gives 26. An argument that
            // does not parse counts as 0.
            const int from = int(hubwire::ParseHex(request.mid(11)).value_or(0));
            const QByteArray payload = from < names.size()
                                           ? hubwire::TagListPayload(from, names.mid(from))
                                           : QByteArray("0");
            return "104 " + hubwire::PageData(payload, true) + "\r\n";
        }
        if (word == "FIXALL")
            return "105 OK\r\n";
        // The line end is added here, so the values callbacks return bare replies.
        return values(request) + "\r\n";
    };
}

struct HubEdge : ::testing::Test {
    QTemporaryDir dir;
    TTcpPortHolder holder;
    TTcpImportClientModule *module = nullptr;

    void SetUp() override {
        // The holder takes over the module with the unique_ptr; this pointer is only borrowed and
        // must not be used once the holder is gone.
        module = static_cast<TTcpImportClientModule *>(
            holder.AddModule(std::make_unique<TTcpImportClientModule>()));
        module->CacheFolder = dir.path();
        module->Retr = 2;
        holder.Host = "127.0.0.1";
        holder.ReadTimeout = 2000;
    }
    void TearDown() override { holder.Close(); }
    bool open(const ScriptedLineServer &server) {
        holder.Port = server.Port();
        return holder.Open();
    }
};

TEST_F(HubEdge, GreetingSecondLineComparedWithoutCaseAndTrailingBlanks) {
    // Only the second line decides. The first may be anything, even empty, a bare LF ends a line
    // as well as CR LF does, and a correct greeting on the first line does not count.
    const std::pair<QByteArray, bool> cases[] = {
        {"x\r\n100 hubsvrtcp ver3  \r\n", true},
        {"\n100 HUBSVRTCP VER3\n", true},
        {"100 HUBSVRTCP VER3\r\nsomething else\r\n", false},
        {"100 HUBSVRTCP VER3\r\n", false}, // the second line never comes: read time-out
    };
    // The last case has to sit out the whole read time-out, so it is cut from the fixture's 2000
    // ms.
    holder.ReadTimeout = 300;
    for (const auto &[opening, accepted] : cases) {
        ScriptedLineServer server(
            opening, hubScript({"A"}, [](const QByteArray &) { return QByteArray("400"); }));
        EXPECT_EQ(open(server), accepted) << opening.constData();
        EXPECT_EQ(holder.HostError.load(), accepted ? 0 : 1);
        holder.Close();
    }
}

TEST_F(HubEdge, ValuePageBlocksEmptyValuesAndForeignPositions) {
    ScriptedLineServer server(
        kHubGreeting,
        hubScript({"a", "b", "c", "d", "e", "f", "g", "h"}, [](const QByteArray &r) -> QByteArray {
            if (r == "GETCRC")
                return "400 Unknown command";
            if (r == "GETCHG 0") // A, -1 and an empty value at 5, then 7 at 1
                return "107 " + hubwire::PageData("4#5!A;-1;;#1!7;", false);
            if (r == "GETCHG 2") // the next page asks on from 2; position 1F is past the list
                return "107 " + hubwire::PageData("2#2!-10;#1F!9;", true);
            return "400";
        }));
    ASSERT_TRUE(open(server));
    // ReadValues returns true for failure, so EXPECT_FALSE here means that both pages were taken.
    EXPECT_FALSE(module->ReadValues("GETCHG ", "107"));
    // Page one fills 5, 6 and 7 with 10, -1 and 0, then 1 with 7. Its last position was 1, hence
    // the request from 2, where hexadecimal -10 gives -16. Position 1F is 31, beyond the eight
    // names, and is dropped without failing the page.
    const int expected[] = {0, 7, -16, 0, 0, 10, -1, 0};
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(module->Record(p).Value.load(), expected[p]) << p;
    EXPECT_FALSE(module->CrcCheck);
}

TEST_F(HubEdge, EmptyPagesCrcFailuresAndUnknownCommands) {
    QByteArray chg;
    ScriptedLineServer server(kHubGreeting, hubScript({"a", "b"}, [&](const QByteArray &r) {
                                  // Two zero bytes stand for the two tags, whose records are still
                                  // 0, so the checksum matches and the first read below can clear
                                  // FullLoad.
                                  const QByteArray zeros =
                                      hubwire::Hex4(hubwire::Crc16(QByteArray(2, '\0')));
                                  return r == "GETCRC" ? "118 " + zeros + zeros : chg;
                              }));
    ASSERT_TRUE(open(server));

    chg = "107 " + hubwire::PageData("0", true); // nothing changed
    module->FullLoad = true;
    EXPECT_FALSE(module->ReadValues("GETCHG ", "107"));
    EXPECT_FALSE(module->FullLoad);

    chg = "107 0=1234"; // the same empty page with a wrong CRC fails every attempt
    // The server records a request before it replies, so once ReadValues has returned the
    // difference covers everything it asked. Retr is 2, which makes two attempts of three
    // requests.
    const int before = int(server.Requests().size());
    EXPECT_TRUE(module->ReadValues("GETCHG ", "107"));
    EXPECT_EQ(server.Requests().size() - before, 2 * 3); // FIXALL, GETCRC, GETCHG per attempt

    chg = "400 Unknown command"; // a success that leaves FullLoad as it was
    module->FullLoad = true;
    EXPECT_FALSE(module->ReadValues("GETCHG ", "107"));
    EXPECT_TRUE(module->FullLoad);
}

TEST_F(HubEdge, PagesThatNeverAdvanceFailInsteadOfSpinning) {
    ScriptedLineServer server(
        kHubGreeting, hubScript({"a", "b", "c"}, [](const QByteArray &) {
            // The only value sits at 0, so the client should go on from 1, but the answer to that
            // is position 0 again. Without a check for progress the loop would never end.
            return "106 " + hubwire::PageData("1#0!5", false); // "more pages" from 0, forever
        }));
    ASSERT_TRUE(open(server));
    EXPECT_TRUE(module->ReadValues("GETALL ", "106"));
    // A loose bound: it has to hold the requests of the opening as well as those of both attempts.
    EXPECT_LT(server.Requests().size(), 30);
}

TEST_F(HubEdge, ChecksumMismatchCountsAndAsksForEverything) {
    ScriptedLineServer server(kHubGreeting, hubScript({"a", "b"}, [](const QByteArray &r) {
                                  if (r == "GETCRC")
                                      return QByteArray("118 00000000");
                                  // Values are hexadecimal: 102 is 258 for tag 0, and 3 goes to
                                  // tag 1. The page's own CRC is right; only the GETCRC answer
                                  // disagrees with the values.
                                  return "106 " + hubwire::PageData("2#0!102;3", true);
                              }));
    ASSERT_TRUE(open(server));
    // A checksum mismatch is not a failed read: the values stay, the error is counted, and
    // FullLoad is set to ask for all values again.
    EXPECT_FALSE(module->ReadValues("GETALL ", "106"));
    EXPECT_TRUE(module->FullLoad);
    EXPECT_EQ(module->CrcErrorCnt.load(), 1);
    EXPECT_EQ(module->Record(0).Value.load(), 0x102);
}

TEST(HubWire, WriteLinesAndChecksums) {
    EXPECT_EQ(hubwire::WriteText(26, -5), "1A -5");
    EXPECT_EQ(hubwire::WriteText(0, 255), "0 FF");
    // The CRC covers the text before the separating blank, not the blank itself.
    EXPECT_EQ(hubwire::WithCrc("1A -5"), "1A -5 " + hubwire::Hex(hubwire::Crc16("1A -5")));
    EXPECT_EQ(hubwire::Crc16("123456789"), 0x4B37); // the CRC-16/MODBUS check value
    // Every length and alignment against the bit-by-bit definition.
    QByteArray bytes;
    for (int n = 0; n < 300; ++n) {
        // The register starts at FFFF and is shifted right with the reflected polynomial A001, low
        // bit first. In the first round bytes is empty, so the expected result is FFFF itself.
        uint16_t crc = 0xFFFF;
        for (const char c : bytes) {
            crc ^= uint8_t(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
        }
        ASSERT_EQ(hubwire::Crc16(bytes), crc) << n;
        // Appending after the check makes round n test exactly n bytes, 0 to 299. The cast wraps,
        // which gives varied bytes with the high bit set in some.
        bytes += char(n * 37 + 11);
    }
    // Only the low byte of the flags is written: 1FF becomes FF.
    EXPECT_EQ(hubwire::FlagText(1, 0x1FF), "1 FF");
    EXPECT_EQ(hubwire::ParseHex("-a"), -10);
    // Empty text is the number 0, not an error, while a stray letter such as G gives no value at
    // all.
    EXPECT_EQ(hubwire::ParseHex(""), 0);
    EXPECT_FALSE(hubwire::ParseHex("1G"));
    // A page without "=" and its CRC is refused, even though the payload itself is well formed.
    EXPECT_FALSE(hubwire::SplitPage("2#0!1;2"));
}

// The client against the emulator's Hub server: a running worker, writes, faults, reconnection.
struct HubLive : ::testing::Test {
    // The order of the members matters: client and server are destroyed before the faults and the
    // store that the server works on.
    QTemporaryDir dir;
    TagStore store;
    ServerFaults faults;
    std::unique_ptr<HubServer> server;
    ThubTcpClient client;

    void SetUp() override {
        for (int i = 0; i < 30; ++i)
            store.Put(QString("M%1.Reg").arg(i, 2, 10, QChar('0')), 2, i * 1000);
        server = std::make_unique<HubServer>(store, faults, "127.0.0.1", 0);
        // Small sizes force paging: 30 values in sevens take five pages and 30 names in fours take
        // eight, the last page being short both times.
        server->ValuePageSize = 7;
        server->ListPageSize = 4;
        server->Start();
        client.Holder().Host = "127.0.0.1";
        client.Holder().Port = server->Port();
        client.Holder().Period = 10;
        client.Holder().TimeReconnect = 0;
        client.Holder().ReadTimeout = 1000;
        client.Module().CacheFolder = dir.path();
        client.Module().Retr = 2;
    }
    int32_t value(const QString &name) {
        const int i = client.Module().TagIndex(name);
        // An unknown name gives INT32_MIN, which none of the tests expects, so a missing tag
        // cannot pass for 0 or -1.
        return i < 0 ? INT32_MIN : client.Module().Record(i).Value.load();
    }
};

TEST_F(HubLive, LoadsPollsAndWrites) {
    client.Start();
    // The names are there as soon as Start returns, so this needs no wait; the values come later
    // from the worker.
    ASSERT_EQ(client.Module().TagCount(), 30);
    EXPECT_EQ(client.Module().DataValid.load(), TTcpImportClientModule::FromServer);
    EXPECT_EQ(client.Module().TagIndex("m07.REG"), 7);
    EXPECT_TRUE(WaitFor([&] { return value("M29.Reg") == 29000; }));

    store.SetValue("M03.Reg", -77);
    EXPECT_TRUE(WaitFor([&] { return value("M03.Reg") == -77; }));
    EXPECT_EQ(client.Module().CrcErrorCnt.load(), 0);

    client.Module().RequestWrite(26, -5);
    EXPECT_TRUE(WaitFor([&] { return store.Value("M26.Reg") == -5; }));
    EXPECT_TRUE(WaitFor([&] { return value("M26.Reg") == -5; }));
    client.Stop();
    EXPECT_EQ(client.Module().TagCount(), 0);
}

TEST_F(HubLive, RapidWritesEndWithTheLastValue) {
    client.Start();
    // The store may skip values on the way. What must hold is that an older write never ends up on
    // top of the last one.
    for (int v = 1; v <= 300; ++v)
        client.Module().RequestWrite(4, v);
    EXPECT_TRUE(WaitFor([&] { return store.Value("M04.Reg") == 300; }));
}

TEST_F(HubLive, SurvivesCorruptCrcAndUnknownChecksumCommand) {
    // Set before Start so that the client meets the unknown command from its first checksum
    // request on.
    faults.crcUnknown = true;
    client.Start();
    faults.corruptCrcReplies = 1;
    store.SetValue("M10.Reg", 4242);
    EXPECT_TRUE(WaitFor([&] { return value("M10.Reg") == 4242; }));
    EXPECT_FALSE(client.Module().CrcCheck);
}

TEST_F(HubLive, LateAnswersFailTheCycleWithoutHanging) {
    client.Start();
    // Longer than the read time-out of 1000 ms, so each answer comes too late.
    faults.delayMs = 1500;
    EXPECT_TRUE(WaitFor([&] { return client.Module().ErrorCount.load() > 0; }));
    faults.delayMs = 0;
    client.Stop();
}

TEST_F(HubLive, ReconnectsAfterALostLinkAndNoticesAGrownList) {
    client.Start();
    ASSERT_TRUE(WaitFor([&] { return value("M29.Reg") == 29000; }));
    faults.closeAfterRequests = 1; // every link now dies at its second request
    EXPECT_TRUE(WaitFor([&] { return server->Connections() >= 2; }));
    faults.closeAfterRequests = 0;
    store.SetValue("M01.Reg", 111);
    EXPECT_TRUE(WaitFor([&] { return value("M01.Reg") == 111; }));
    EXPECT_EQ(client.Module().DataValid.load(), TTcpImportClientModule::FromServer);

    store.Put("Zz.New", 2, 5);
    const int links = server->Connections();
    // The client meets the longer list when it reconnects, so the link has to be broken once more.
    faults.closeAfterRequests = 1;
    EXPECT_TRUE(WaitFor([&] { return server->Connections() > links; }));
    // Slow answers keep the -1 values in view until the next full poll overwrites them.
    faults.delayMs = 200;
    faults.closeAfterRequests = 0;
    EXPECT_TRUE(WaitFor([&] { return client.Module().DataValid.load() == 2; }));
    EXPECT_TRUE(WaitFor([&] { return value("M01.Reg") == -1 && value("M29.Reg") == -1; }));
    // The client keeps its 30 old names although the server now has 31; DataValid 2 and the -1
    // values are what show the difference.
    EXPECT_EQ(client.Module().TagCount(), 30);
}

TEST_F(HubLive, WithoutServerTheNamesComeFromTheCache) {
    client.Start(); // writes the cache file
    // Stop empties the tag list, so the 30 names after the next Start can only have come from the
    // cache file.
    client.Stop();
    server->Stop();
    client.Start();
    EXPECT_EQ(client.Module().TagCount(), 30);
    EXPECT_EQ(client.Module().DataValid.load(), TTcpImportClientModule::FromCache);
    EXPECT_EQ(client.Holder().HostError.load(), 1);
    // The cache holds names, not values: M05.Reg was 5000 on the server but reads 0 here.
    EXPECT_EQ(value("M05.Reg"), 0);
    client.Stop();

    QFile::remove(client.Module().CacheFileName());
    client.Start();
    EXPECT_EQ(client.Module().TagCount(), 0);
    // FromCache does not promise any names; it is also the state when there is no cache file to
    // read.
    EXPECT_EQ(client.Module().DataValid.load(), TTcpImportClientModule::FromCache);
}

} // namespace
