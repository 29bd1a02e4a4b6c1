// The Hub client against servers that send the protocol's page form, lines without end, failing
// tag lists, and against callers who put line breaks into what is spliced into a request.
#include "dataclient/HubWire.h"
#include "dataclient/hubTcpClient.h"
#include "tests/dataclient/NetTestUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Without a blank indexOf gives -1 and the whole request comes back. A bare word such as
// "GETFILTER" then fails to parse, and the caller falls back to 0.
QByteArray hexArg(const QByteArray &request) { return request.mid(request.indexOf(' ') + 1); }

// A Hub server over `names` with `values`, paging both by `pageSize` in the form real servers
// send (";" after every name and value). `listOk` decides, per request, whether the tag-list
// requests are answered.
struct PagedHub {
    QList<QByteArray> names;
    std::vector<int32_t> values;
    int pageSize = 4;
    // Atomic because a test flips it while the server's thread is answering.
    std::atomic<bool> listOk{true};

    QByteArray answer(const QByteArray &r) {
        const QByteArray word = r.left(r.indexOf(' ') < 0 ? r.size() : r.indexOf(' '));
        const int from = int(hubwire::ParseHex(hexArg(r)).value_or(0));
        // Clamped so that a start past the end gives an empty last page. With 11 names and pages
        // of 4, a start of 8 gives n = 3 and last = true.
        const int n = std::clamp(int(names.size()) - from, 0, pageSize);
        const bool last = from + n >= names.size();
        if (word == "SETFILTER")
            return "101 OK\r\n";
        if (word == "GETFILTER")
            return "102 '*'\r\n";
        if (word == "CLEAREXTRALIST")
            return "112 OK\r\n";
        if (word == "CREATETAGLIST")
            return listOk ? "103 " + hubwire::Hex(names.size()) + "\r\n" : "400 Busy\r\n";
        if (word == "GETTAGLIST")
            return "104 " +
                   hubwire::PageData(hubwire::TagListPayload(from, names.mid(from, n)), last) +
                   "\r\n";
        if (word == "FIXALL")
            return "105 OK\r\n";
        if (word == "GETALL" || word == "GETCHG" || word == "GETPROPS") {
            std::vector<std::pair<int, int32_t>> page;
            // Positions in the page are those of the whole list, not of the page: the second page
            // of four starts at 4.
            for (int k = 0; k < n; ++k)
                page.emplace_back(from + k, word == "GETPROPS" ? 0 : values[size_t(from + k)]);
            const QByteArray code = word == "GETALL" ? "106" : word == "GETCHG" ? "107" : "116";
            return code + ' ' + hubwire::PageData(hubwire::ValuePagePayload(page), last) + "\r\n";
        }
        return "400 Unknown command\r\n";
    }
};

// No port is set here because each test has a server of its own. Tests that call Holder().Open()
// drive the link from the test's thread; those that need the reconnecting worker call Start().
struct HubHostile : ::testing::Test {
    QTemporaryDir dir;
    ThubTcpClient client;

    void SetUp() override {
        client.Holder().Host = "127.0.0.1";
        client.Holder().Period = 10;
        client.Holder().TimeReconnect = 0;
        client.Holder().ReadTimeout = 2000;
        client.Module().CacheFolder = dir.path();
        client.Module().Retr = 2;
    }
    TTcpImportClientModule &module() { return client.Module(); }
};

TEST(HubPageReader, TakesExactlyCountItemsAndFailsShortPages) {
    struct Case {
        QByteArray payload;
        bool ok;
        std::vector<std::pair<int64_t, int32_t>> values;
    };
    // The number before the first "#" is the count of all values, "#5!" puts the next value at 5,
    // and later ones follow on. A ";" ends a value, so "3#5!A;-1;" holds only two, while one more
    // ";" makes the third, empty value, read as 0.
    const Case cases[] = {
        {"3#5!A;-1;;", true, {{5, 10}, {6, -1}, {7, 0}}}, // the protocol's own example
        {"3#5!A;-1;0", true, {{5, 10}, {6, -1}, {7, 0}}}, // the last value ends the payload
        {"2#0!1;#9!-2;", true, {{0, 1}, {9, -2}}},        // ";" before the next block
        {"2#0!1#9!-2", true, {{0, 1}, {9, -2}}},          // or none
        {"4#0!1;2;#9!3;4;", true, {{0, 1}, {1, 2}, {9, 3}, {10, 4}}},
        {"1#0!7;8;", true, {{0, 7}}}, // no more than count
        {"3#5!A;-1;", false, {}},     // fewer values than the count
        {"2#0!1;#9!", false, {}},
        {"1", false, {}}, // no block at all
        {"0", true, {}},
        {"", false, {}},
        {"2#!1;2;", false, {}},               // a block without its position
        {"2#0!1;G;", false, {}},              // not a number
        {"1#0!1000000000000000;", false, {}}, // sixteen digits
    };
    for (const Case &c : cases) {
        hubwire::PageReader page(c.payload);
        std::vector<std::pair<int64_t, int32_t>> got;
        int64_t p = 0;
        int32_t v = 0;
        // NextValue returns false both at the proper end and on an error; only Failed tells the
        // two apart.
        while (page.NextValue(p, v))
            got.emplace_back(p, v);
        EXPECT_EQ(!page.Failed(), c.ok) << c.payload.constData();
        // The values of a broken page are not compared, since some may have been read before the
        // fault showed.
        if (c.ok) {
            EXPECT_EQ(got, c.values) << c.payload.constData();
        }
    }
}

TEST_F(HubHostile, PagesOfFourOverElevenTagsReadEveryValueAndSkipNoIndex) {
    // Declared before the server, whose thread uses it by reference until the server is destroyed.
    PagedHub hub;
    for (int i = 0; i < 11; ++i) {
        hub.names.append("Tag" + QByteArray::number(i));
        // Gives 1, -100, 201, -300 and so on up to 1001. None is 0, so a record that was skipped
        // cannot look right by accident.
        hub.values.push_back(i % 2 ? -(i * 100) : i * 100 + 1);
    }
    ScriptedLineServer server(kHubGreeting, [&](const QByteArray &r) { return hub.answer(r); });
    client.Holder().Port = server.Port();
    ASSERT_TRUE(client.Holder().Open());
    ASSERT_EQ(module().TagCount(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(module().Record(i).Name, QString("Tag%1").arg(i));

    EXPECT_FALSE(module().ReadValues("GETALL ", "106"));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(module().Record(i).Value.load(), hub.values[size_t(i)]) << i;

    QList<QByteArray> asked;
    for (const QByteArray &r : server.Requests())
        if (r.startsWith("GETTAGLIST") || r.startsWith("GETALL"))
            asked.append(r);
    // The exact list shows that each page was asked for once, starting right after the one before:
    // no overlap, no gap, and no further request after the short page from 8.
    EXPECT_EQ(asked, (QList<QByteArray>{"GETTAGLIST 0", "GETTAGLIST 4", "GETTAGLIST 8", "GETALL 0",
                                        "GETALL 4", "GETALL 8"}));
    client.Holder().Close();
}

TEST_F(HubHostile, ATagListPageWithFewerNamesThanItsCountFailsTheLoad) {
    ScriptedLineServer server(kHubGreeting, [](const QByteArray &r) -> QByteArray {
        if (r.startsWith("CREATETAGLIST"))
            return "103 3\r\n";
        // Both the announced total and the page's own count say 3, but only a and b follow. The
        // CRC is right, so counting the names is the only way to notice.
        if (r.startsWith("GETTAGLIST"))
            return "104 " + hubwire::PageData("3#0!a;b;", true) + "\r\n";
        return PagedHub().answer(r);
    });
    client.Holder().Port = server.Port();
    client.Holder().Open();
    // The two names that did arrive are not kept: a failed load leaves no partial list.
    EXPECT_EQ(module().TagCount(), 0);
    EXPECT_EQ(client.Holder().HostError.load(), 1);
    EXPECT_TRUE(client.Holder().LastError().contains("tag list"))
        << client.Holder().LastError().toStdString();
}

// A server that answers its first request with bytes that never make a reply: one line without
// end, endless short lines, or a line that drips one byte at a time. Counts what it got out.
class EndlessServer {
  public:
    enum Kind { OneLine, ManyLines, Drip };
    explicit EndlessServer(Kind kind) : kind_(kind), thread_([this] { run(); }) {}
    ~EndlessServer() {
        // The flag comes first so that the loop ends after its current write, and the join comes
        // last because the thread uses the other members until it returns.
        stop_ = true;
        listener_.Close();
        thread_.join();
    }
    int Port() const { return listener_.Port(); }
    int64_t Sent() const { return sent_; }

  private:
    void run() {
        std::unique_ptr<TcpLink> link = listener_.Accept(5000);
        if (!link)
            return;
        try {
            link->Write(kHubGreeting);
            // Waits for the first request, so the greeting has already been accepted and the flood
            // arrives as the reply to a command.
            link->ReadLine(5000);
            // ManyLines sends lines of 1024 bytes, OneLine pieces of 1 MiB without a line end.
            // Drip sends a byte about every 20 ms, so a time-out that started again with each byte
            // would never run out.
            const QByteArray chunk = kind_ == ManyLines ? QByteArray(1023, 'y') + '\n'
                                     : kind_ == Drip    ? QByteArray("z")
                                                        : QByteArray(1 << 20, 'x');
            // The limit of 1 GiB ends the thread even if a client keeps reading everything.
            while (!stop_ && sent_ < (int64_t(1) << 30)) {
                link->Write(chunk);
                // Counted only after Write returns, so a chunk still stuck in a blocked write is
                // not included.
                sent_ += chunk.size();
                if (kind_ == Drip)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } catch (const std::exception &) {
        }
    }

    Kind kind_;
    TcpListener listener_{"127.0.0.1", 0};
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> sent_{0};
    // Declared last, because run starts at once and uses the listener and both atomics, which must
    // exist by then.
    std::thread thread_;
};

TEST_F(HubHostile, EndlessRepliesEndTheExchangeWithinTheTimeOutAtBoundedMemory) {
    for (const EndlessServer::Kind kind :
         {EndlessServer::OneLine, EndlessServer::ManyLines, EndlessServer::Drip}) {
        SCOPED_TRACE(kind);
        EndlessServer server(kind);
        client.Holder().Port = server.Port();
        // One attempt only: the server accepts a single connection, and the time measured below
        // should cover one exchange.
        module().Retr = 1;
        const qint64 start = SteadyMs();
        client.Holder().Open();
        const qint64 took = SteadyMs() - start;
        EXPECT_EQ(module().TagCount(), 0);
        EXPECT_EQ(client.Holder().HostError.load(), 1);
        EXPECT_LT(took, client.Holder().ReadTimeout + 5000); // not endless, even on a busy machine
        // The client stopped reading at its line cap; the server could not push much more into
        // the socket buffers before the link closed.
        EXPECT_LT(server.Sent(), TcpLink::kMaxLine + (32 << 20));
        client.Holder().Close();
    }
}

TEST_F(HubHostile, AListLoadThatFailsIsALinkFailureAndTheNextReconnectionLoads) {
    PagedHub hub;
    hub.names = {"A", "B", "C", "D", "E"};
    hub.values = {1, 2, 3, 4, 5};
    hub.listOk = false;
    ScriptedLineServer server(kHubGreeting, [&](const QByteArray &r) { return hub.answer(r); });
    client.Holder().Port = server.Port();
    client.Start();
    EXPECT_EQ(module().TagCount(), 0);
    // The folder is new and has no cache file, so FromCache goes together with an empty list here.
    EXPECT_EQ(module().DataValid.load(), TTcpImportClientModule::FromCache);
    EXPECT_EQ(client.Holder().HostError.load(), 1);
    EXPECT_TRUE(client.Holder().LastError().startsWith("tag list not loaded"))
        << client.Holder().LastError().toStdString();

    // From here the worker has to recover by itself. TimeReconnect is 0, so the next attempt
    // follows without a pause.
    hub.listOk = true;
    ASSERT_TRUE(WaitFor([&] { return module().TagCount() == 5; }));
    // A wait of its own, since the tag count can be seen from this thread before the two states
    // have changed.
    EXPECT_TRUE(WaitFor([&] {
        return module().DataValid.load() == TTcpImportClientModule::FromServer &&
               client.Holder().HostError.load() == 0;
    }));
    // Lower case on purpose: the lookup ignores case and finds "E", the last of the five names, at
    // 4.
    const int e = module().TagIndex("e");
    ASSERT_EQ(e, 4);
    EXPECT_TRUE(WaitFor([&] { return module().Record(e).Value.load() == 5; }));
    client.Stop();
}

TEST_F(HubHostile, ControlCharactersInSplicedTextAreRefusedBeforeAnythingIsSent) {
    struct Case {
        const char *what;
        QString filter;
        QStringList extra;
    };
    // Sent as they stand, the first two would reach the server as two lines, the second line being
    // a command of its own. The tab splits nothing and shows that the rule covers control
    // characters other than line ends.
    const Case cases[] = {
        {"CR LF in the filter", "*\r\nWNM 0 5 1234", {}},
        {"LF in an extra tag name", "*", {"A\nSETFLAG 0 1 1"}},
        {"a tab in the filter", "A\t*", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedLineServer server(kHubGreeting,
                                  [](const QByteArray &r) { return PagedHub().answer(r); });
        client.Holder().Port = server.Port();
        // Both fields are set in each round because the client is shared by the cases; otherwise
        // the bad text of one case would make the next one fail.
        module().TagFilterStr = c.filter;
        module().ExtraNames = c.extra;
        client.Holder().Open();
        // The server greets as usual, so an empty record shows that the text is checked before the
        // first request, not just before the one that would carry it.
        EXPECT_TRUE(server.Requests().isEmpty()) << server.Requests().join('|').constData();
        EXPECT_EQ(client.Holder().HostError.load(), 1);
        EXPECT_TRUE(client.Holder().LastError().contains("control character"));
        client.Holder().Close();
    }
}

} // namespace
