/*
 * Runs TTelqotcpClient over loopback TCP against two servers: ScriptedTelqo, whose replies the
 * tests write themselves, and the emulator's TelqoServer. Connect opens the link, loads the tag
 * list and leaves a worker polling and writing. Tests that need one step at a time call OpenLink,
 * LoadTagList and then Poll or WritePass instead, in that order. The servers answer on threads of
 * their own, so results are guarded by a mutex or waited for with WaitFor.
 */
#include "base/Errors.h"
#include "dataclient/ByteBuf.h"
#include "dataclient/TelqoWire.h"
#include "dataclient/TelqotcpClient.h"
#include "plantsim/TelqoServer.h"
#include "tests/dataclient/NetTestUtil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <zlib.h>

namespace {

// A Telqo server whose answers the test writes: each request frame goes to the script, which
// fills the reply payload (or returns false for no reply). Frames of code 5 are recorded.
class ScriptedTelqo {
  public:
    using Script = std::function<bool(int code, TByteBuf &in, TByteBuf &out)>;

    explicit ScriptedTelqo(Script script)
        : script_(std::move(script)), server_([this](TcpLink &link) { serve(link); }) {}
    int Port() const { return server_.Port(); }
    using Extra = std::function<QList<QByteArray>(int32_t seq, int code)>;
    // Raw frames to send ahead of every reply (foreign or broken ones).
    void SetExtraFrames(Extra extra) {
        // The test thread calls this while serve may be running, so both sides use the lock.
        std::lock_guard<std::mutex> guard(lock_);
        extra_ = std::move(extra);
    }
    // Sizes and value counts of the write frames received.
    std::vector<std::pair<int, int>> Writes() const {
        // Returns a copy, so a caller can keep it and compare it with a later call.
        std::lock_guard<std::mutex> guard(lock_);
        return writes_;
    }

  private:
    // Answers requests on one link until the server stops or the link closes. A reply is begun
    // before the script runs, so the script only appends payload.
    void serve(TcpLink &link) {
        TByteBuf in(1 << 16), out(1 << 16);
        while (!server_.stopping()) {
            telqowire::Frame f;
            try {
                // The deadline of 100 ms brings the loop back regularly to look at stopping(). A
                // time-out and an unreadable frame both end up in the catch, and only a closed
                // link ends the loop.
                f = telqowire::ReadFrame(link, in, SteadyMs() + 100);
            } catch (const std::exception &) {
                if (!link.IsOpen())
                    break;
                continue;
            }
            if (f.code == 5) {
                std::lock_guard<std::mutex> guard(lock_);
                // The header takes 9 bytes: length 2, mark 2, sequence 4, code 1. Bytes 12 to 14
                // are therefore the second u24 of the payload, high byte first; 00 0B B8 is 3000.
                writes_.emplace_back(in.WritePos() + 4,
                                     in.GetByte(12) << 16 | in.GetByte(13) << 8 | in.GetByte(14));
            }
            Extra extra;
            {
                // The function is copied under the lock and called after it is released, so it
                // never runs with the lock held.
                std::lock_guard<std::mutex> guard(lock_);
                extra = extra_;
            }
            if (extra)
                for (const QByteArray &frame : extra(f.seq, f.code))
                    link.Write(frame);
            // A reply repeats the request's sequence number and adds 0x80 to its code, so request
            // 3 is answered with 0x83.
            telqowire::BeginFrame(out, f.seq, f.code + 0x80);
            if (!script_(f.code, in, out))
                continue;
            // Comes after the script because the length and the CRC depend on the finished
            // payload.
            telqowire::FinishFrame(out);
            link.Write(QByteArray(reinterpret_cast<const char *>(out.Data()), out.WritePos()));
        }
    }

    Script script_;
    // Mutable so that the const method Writes can lock it.
    mutable std::mutex lock_;
    std::vector<std::pair<int, int>> writes_;
    Extra extra_;
    // Declared last: the members that serve uses exist before the server does, and are destroyed
    // after it.
    TestServerThread server_;
};

// Answers list requests for `count` tags of one kind named T0000...; polls report nothing.
ScriptedTelqo::Script listScript(int count, int kind,
                                 std::function<bool(int, TByteBuf &, TByteBuf &)> more = {}) {
    // Captures by value, because the script is called long after listScript has returned.
    return [=](int code, TByteBuf &in, TByteBuf &out) {
        // The extra script goes first and returns true when its reply is complete. If it has read
        // from the request and returns false, it must put the read position back, since the list
        // branch below reads from there.
        if (more && more(code, in, out))
            return true;
        if (code == 1) {
            out.Write24(count);
        } else if (code == 2) {
            const int first = in.Read24();
            // A page holds at most 200 tags, so 300 tags take two requests, of 200 and 100.
            const int n = std::min(count - first, 200);
            out.Write24(first);
            out.Write24(n);
            out.Write24(0);
            for (int k = 0; k < n; ++k) {
                out.WriteByte(kind);
                out.WriteShortString(QString("T%1").arg(first + k, 4, 10, QChar('0')));
                out.WriteShortString("");
            }
        } else if (code == 3) {
            out.Write24(0);
            out.Write24(0);
            out.WriteByte(0);
        }
        return true;
    };
}

// Returns the same client so that a call can be chained, as in setUp(client, port).Connect(). The
// settings have to be in place before the link is opened.
TTelqotcpClient &setUp(TTelqotcpClient &client, int port) {
    client.Host = "127.0.0.1";
    client.Port = port;
    client.Period = 10;
    client.Timeout = 1000;
    return client;
}

TEST(TelqoFrames, RequestBytes) {
    TTelqotcpClient client;
    client.BeginMessage(3);
    telqowire::FinishFrame(client.SendBuf());
    const QByteArray body = QByteArray::fromHex("0000000103");
    // The CRC covers the 5 bytes of sequence and code, not the length or the mark.
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef *>(body.constData()), 5);
    // The length does not count its own two bytes: 2 for the mark, 5 for the body and 4 for the
    // CRC make 11, or 0x000B. The first message of a new client has sequence number 1.
    QByteArray expected = QByteArray::fromHex("000BABCD") + body;
    // Appends the CRC with its high byte first.
    for (int shift = 24; shift >= 0; shift -= 8)
        expected += char((crc >> shift) & 0xFF);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(client.SendBuf().Data()),
                         client.SendBuf().WritePos())
                  .toHex(),
              expected.toHex());
}

TEST(TelqoExchange, SkipsForeignAndBrokenReplies) {
    ScriptedTelqo server(listScript(3, 2));
    server.SetExtraFrames([](int32_t seq, int code) {
        QList<QByteArray> frames;
        TByteBuf b(64);
        // The first frame has the right sequence number but the code of a request, without 0x80.
        // The second has a reply code but a sequence number 7 too high. The client must skip both
        // and go on to the real reply.
        for (const auto &[s, c] : {std::pair{seq, code}, std::pair{seq + 7, code + 0x80}}) {
            telqowire::BeginFrame(b, s, c);
            // If one of these frames were accepted as the answer to the count request, the client
            // would expect 99 tags and not 3.
            b.Write24(99);
            telqowire::FinishFrame(b);
            frames.append(QByteArray(reinterpret_cast<const char *>(b.Data()), b.WritePos()));
        }
        // Only the last byte changes, which belongs to the CRC. The length stays right, so the
        // start of the next frame can still be found.
        frames.last()[frames.last().size() - 1] ^= 1; // and a broken CRC on the foreign one
        return frames;
    });
    TTelqotcpClient client;
    ASSERT_TRUE(setUp(client, server.Port()).Connect()) << client.LastError().toStdString();
    EXPECT_EQ(client.IndexCount(), 3);
    EXPECT_EQ(client.Tags().Items(2)->Name(), "T0002");
}

TEST(TelqoExchange, TimeOutAndBadFramesFailInsteadOfHanging) {
    struct Case {
        const char *name;
        ScriptedTelqo::Script script;
        QByteArray rawFrame; // sent ahead of the reply
    };
    const auto silent = [](int, TByteBuf &, TByteBuf &) { return false; };
    const Case cases[] = {
        {"silent", silent, {}},
        // A length that leaves no room for the header: no later boundary can be trusted.
        {"short length", silent, QByteArray::fromHex("0003abcd00")},
        // The total is a u24; reading it runs past the frame.
        {"payload too short",
         [](int, TByteBuf &, TByteBuf &out) {
             // One byte where the client reads three.
             out.WriteByte(1);
             return true;
         },
         {}},
    };
    for (const Case &c : cases) {
        ScriptedTelqo server(c.script);
        const QByteArray raw = c.rawFrame;
        server.SetExtraFrames([raw](int32_t, int) {
            return raw.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{raw};
        });
        TTelqotcpClient client;
        // A shorter time-out than setUp gives, so the silent cases end sooner.
        setUp(client, server.Port()).Timeout = 300;
        EXPECT_FALSE(client.Connect()) << c.name;
        // A failed Connect must not leave the link open.
        EXPECT_FALSE(client.Connected());
    }
}

TEST(TelqoList, WrongFirstIndexEmptiesTheIndexTable) {
    ScriptedTelqo server(listScript(300, 2, [](int code, TByteBuf &in, TByteBuf &out) {
        // Only a page request with a first index other than 0 gets the wrong answer. All else goes
        // to the default script, after the read position has been set back to the start of the
        // payload, because Read24 moved it.
        if (code != 2 || in.Read24() == 0)
            return (in.SetReadPos(telqowire::kHeader), false);
        out.Write24(1); // asked for 200
        out.Write24(0);
        out.Write24(0);
        return true;
    }));
    TTelqotcpClient client;
    setUp(client, server.Port());
    // The steps are called directly because Connect reports a failure as false, while LoadTagList
    // lets the exception through.
    client.OpenLink();
    EXPECT_THROW(client.LoadTagList(), Error);
    EXPECT_EQ(client.IndexCount(), 0);
    EXPECT_EQ(client.Tags().Count(), 200); // the table keeps what it had made
}

TEST(TelqoList, UnknownKindFailsTheLoad) {
    // 6 is not a tag kind; CreateTag returns null for it.
    ScriptedTelqo server(listScript(3, 6));
    TTelqotcpClient client;
    EXPECT_FALSE(setUp(client, server.Port()).Connect());
    EXPECT_TRUE(client.LastError().startsWith("Unknown tag kind"));
}

TEST(TelqoPoll, IndexMarkersPlaceValues) {
    ScriptedTelqo server(listScript(40, 2, [](int code, TByteBuf &in, TByteBuf &out) {
        if (code == 3) {
            out.Write24(3);
            out.Write24(1);
            out.WriteByte(0xFF);
            return true;
        }
        if (code != 4)
            return false;
        in.Read24();
        out.Write24(10);
        // Three values follow; the marker between them is not counted.
        out.Write24(3);
        out.Write24(0);
        // A at 10, a marker to 32 and B there, C at 33 marked not valid.
        for (char c : QByteArray::fromHex("f20a"
                                          "fe0020"
                                          "f8fffffff6"
                                          "e2fe"))
            out.WriteByte(uint8_t(c));
        return true;
    }));
    TTelqotcpClient client;
    setUp(client, server.Port());
    client.OpenLink();
    client.LoadTagList();
    // One Poll makes both exchanges, code 3 and then code 4.
    client.Poll();
    EXPECT_TRUE(client.ListChanged());
    EXPECT_EQ(client.IndexTag(10)->AsInt(), 10);
    // The marker's 0x0020 is 32, and fffffff6 read as a signed 32-bit number is -10.
    EXPECT_EQ(client.IndexTag(32)->AsInt(), -10);
    // The byte fe is a value here and not a marker, because it follows a value's lead byte. It
    // reads as 254 and not -2, so one-byte values are unsigned.
    EXPECT_EQ(client.IndexTag(33)->AsInt(), 254);
    // The value is stored even though the tag is marked invalid.
    EXPECT_EQ(client.IndexTag(33)->State(), TTag::StateInvalid);
    // The marker jumps from 11 to 32, so the tags between keep their values.
    EXPECT_EQ(client.IndexTag(11)->AsInt(), 0);
}

TEST(TelqoWrites, ThreeThousandTextWritesAreSplitUnderHalfTheBuffer) {
    ScriptedTelqo server(listScript(3000, 5, [](int code, TByteBuf &, TByteBuf &) {
        return code == 5; // an empty reply
    }));
    TTelqotcpClient client;
    setUp(client, server.Port());
    client.OpenLink();
    client.LoadTagList();
    for (int i = 0; i < 3000; ++i)
        client.IndexTag(i)->WriteString(QString("value %1").arg(i));
    // Replaces the request just made for tag 0, so there are still 3000 values to send.
    client.IndexTag(0)->WriteString(QString(5000, 'x')); // cut to a quarter of the buffer
    client.WritePass();
    const auto writes = server.Writes();
    ASSERT_GT(writes.size(), 1u);
    int total = 0;
    for (const auto &[size, count] : writes) {
        // The sum over the frames shows that splitting neither drops a value nor sends one twice.
        total += count;
        EXPECT_LE(size, 16384);
    }
    EXPECT_EQ(total, 3000);
    client.WritePass(); // nothing is pending any more
    EXPECT_EQ(server.Writes().size(), writes.size());
}

// Against the emulator's Telqo server.
struct TelqoLive : ::testing::Test {
    TagStore store;
    ServerFaults faults;
    // Declared after store and faults, which it works on, so it is destroyed before them. The
    // client below is destroyed first of all.
    std::unique_ptr<TelqoServer> server;
    TTelqotcpClient client;

    void SetUp() override {
        // Kinds repeat every five tags: Tag05 has kind 1, Tag07 and Tag12 kind 3, Tag13 kind 4 and
        // Tag14 kind 5. Each starts with its own number as value.
        for (int i = 0; i < 50; ++i)
            store.Put(QString("Tag%1").arg(i, 2, 10, QChar('0')), 1 + i % 5, i);
    }
    void start(const QString &pubKey = {}) {
        server = std::make_unique<TelqoServer>(store, faults, "127.0.0.1", 0, pubKey);
        // With 7 tags to a page, the 50 tags need eight pages, seven full ones and one with a
        // single tag.
        server->ListPageSize = 7;
        server->Start();
        setUp(client, server->Port());
    }
    TTagRW *tag(const QString &name) { return client.Tags().Find(name); }
};

TEST_F(TelqoLive, ReadsWritesAndKeepsObjectsAcrossReloads) {
    faults.foreignSequence = true;
    start();
    ASSERT_TRUE(client.Connect()) << client.LastError().toStdString();
    EXPECT_EQ(client.Tags().Count(), 50);
    // Names are found without regard to case.
    EXPECT_EQ(tag("tag12")->AsInt(), 12);
    EXPECT_EQ(tag("Tag13")->TagType(), 4);
    EXPECT_EQ(tag("Tag14")->AsString(), "14");

    tag("Tag07")->WriteInt(-300);
    EXPECT_TRUE(WaitFor([&] { return store.Value("Tag07") == -300; }));
    store.SetValue("Tag08", 65536);
    EXPECT_TRUE(WaitFor([&] { return tag("Tag08")->AsInt64() == 65536; }));

    // A change of kind only raises ListChanged. The client goes on with its old list until it
    // connects again.
    store.Put("Tag05", 4, 5); // kind 1 -> 4
    EXPECT_TRUE(WaitFor([&] { return client.ListChanged(); }));
    TTagRW *kept = tag("Tag06");
    TTagRW *changed = tag("Tag05");
    client.Disconnect();
    ASSERT_TRUE(client.Connect());
    EXPECT_FALSE(client.ListChanged());
    // A tag with the same name and kind keeps its object across the reload, so pointers held by
    // callers stay valid.
    EXPECT_EQ(tag("Tag06"), kept);
    // A changed kind needs a new object. The old pointer is only compared, not read, because its
    // tag may be gone.
    EXPECT_NE(tag("Tag05"), changed);
    EXPECT_EQ(tag("Tag05")->TagType(), 4);
}

TEST_F(TelqoLive, WorkerEndsOnALostLinkAndKeepsValues) {
    start();
    ASSERT_TRUE(client.Connect());
    // Set after Connect, so the list is already loaded and the link is lost during the worker's
    // polling.
    faults.closeAfterRequests = 1;
    EXPECT_TRUE(WaitFor([&] { return !client.Connected(); }));
    EXPECT_EQ(client.WorkState(), TTelqotcpClient::Stopped);
    EXPECT_EQ(tag("Tag12")->AsInt(), 12);
}

TEST_F(TelqoLive, AuthenticationWithoutChallenge) {
    start();
    client.Auth = true;
    // The key file does not exist, which must not matter as long as the server sends no challenge.
    client.AuthKeyName = "/nowhere/key.pem";
    EXPECT_TRUE(client.Connect()) << client.LastError().toStdString();
}

TEST_F(TelqoLive, AuthenticationWithARealRsaChallenge) {
    QTemporaryDir dir;
    const QString priv = dir.filePath("client.pem"), pub = dir.filePath("client.pub.pem");
    const QString other = dir.filePath("other.pem");
    // Makes two key pairs but exports only the first public key, the one the server is given. The
    // other private key is readable but does not match.
    for (const QString &path : {priv, other}) {
        // The function takes variable arguments and reads the RSA size as size_t, so the cast is
        // needed; a plain int would be passed with the wrong type.
        EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048));
        ASSERT_TRUE(key);
        BIO *out = BIO_new_file(path.toLocal8Bit().constData(), "w");
        PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
        BIO_free(out);
        if (path == priv) {
            out = BIO_new_file(pub.toLocal8Bit().constData(), "w");
            PEM_write_bio_PUBKEY(out, key);
            BIO_free(out);
        }
        EVP_PKEY_free(key);
    }
    start(pub);
    client.Auth = true;
    client.AuthKeyName = priv;
    EXPECT_TRUE(client.Connect()) << client.LastError().toStdString();
    client.Disconnect();

    // A key that does not match and a key file that is missing end in the same message.
    for (const QString &wrong : {other, dir.filePath("missing.pem")}) {
        client.AuthKeyName = wrong;
        EXPECT_FALSE(client.Connect());
        EXPECT_EQ(client.LastError(), "Authentication refused");
    }
    client.Auth = false; // the server then closes on the first request
    EXPECT_FALSE(client.Connect());
}

} // namespace
