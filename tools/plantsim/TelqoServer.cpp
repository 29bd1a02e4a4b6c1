/*
 * Runs one client's conversation over a link: Serve reads a frame, answer() picks the handler for
 * its code, the handler fills the reply payload and sendReply puts it on the wire. What a client
 * has asked for so far lives in a Session on Serve's stack, while the tag store and the fault
 * settings are shared with the other connections. The requests build on one another: the list
 * header fills the list that pages, polls and writes index, and a poll fills the pending positions
 * that the value pages then send.
 */
#include "plantsim/TelqoServer.h"

#include "base/Errors.h"
#include "dataclient/ByteBuf.h"
#include "dataclient/Tags.h"
#include "dataclient/TelqoWire.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <array>
#include <memory>

namespace {

// The challenge is plain hex text, so that it passes the client's code-page conversion as is.
QByteArray randomChallenge() {
    // 16 random bytes become 32 characters, two for each byte: 0x0A gives "0A".
    QByteArray bytes(16, '\0');
    for (char &b : bytes)
        b = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return bytes.toHex().toUpper();
}

// Base64 of the RSA block, broken into lines of 64 characters.
QByteArray encryptChallenge(const QByteArray &publicPem, const QByteArray &plain) {
    // The BIO reads the caller's bytes in place, so publicPem must outlive it. The smart pointers
    // free the OpenSSL objects on the throwing paths too.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(publicPem.constData(), int(publicPem.size())), &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    if (!key)
        throw Error(QStringLiteral("No public key"));
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new(key.get(), nullptr), &EVP_PKEY_CTX_free);
    size_t size = 0;
    const auto *in = reinterpret_cast<const unsigned char *>(plain.constData());
    // Encrypting with a null output only asks for the room needed, which sizes the block for the
    // real call below.
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0 ||
        EVP_PKEY_encrypt(ctx.get(), nullptr, &size, in, size_t(plain.size())) <= 0)
        throw Error(QStringLiteral("RSA encryption unavailable"));
    QByteArray block(static_cast<qsizetype>(size), '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char *>(block.data()), &size, in,
                         size_t(plain.size())) <= 0)
        throw Error(QStringLiteral("RSA encryption failed"));
    // The second call stored the length it really wrote in size; the first one gave an upper
    // limit.
    block.resize(static_cast<qsizetype>(size));
    const QByteArray base64 = block.toBase64();
    QByteArray lines;
    // The break goes before each line but the first, so the text doesn't end with one. A 2048-bit
    // key gives 256 bytes, thus 344 characters: five lines of 64 and one of 24.
    for (qsizetype i = 0; i < base64.size(); i += 64)
        lines += (i ? "\r\n" : "") + base64.mid(i, 64);
    return lines;
}

} // namespace

// State of one connection, used by its own thread alone and so without a lock. list, names,
// positions and now run in parallel: index p is the same tag in all four, and is the index the
// client uses.
struct TelqoServer::Session {
    bool authenticated = false;
    QByteArray challenge;
    std::vector<TagStore::Tag> list; // the client's list, with the values it was last sent
    // Store version at the time the list was taken; polls compare it with the current one.
    uint64_t listVersion = 0;
    QStringList names;          // of the list, by position
    std::vector<int> positions; // where they stand in the store, as of positionsVersion
    // All ones marks the positions as not looked up yet.
    uint64_t positionsVersion = ~uint64_t(0);
    std::vector<int32_t> now; // the store's values at the positions
    std::vector<int> pending; // positions of the values the last poll announced
    int requests = 0;
    // Indexed by the tag kind, 1 to 5; slot 0 stays empty.
    std::array<std::unique_ptr<TTagRW>, 6> coders; // one per kind, to encode and decode
};

TelqoServer::TelqoServer(TagStore &store, ServerFaults &faults, const QString &host, int port,
                         const QString &authPublicKeyPem)
    : ServerBase(store, faults, host, port) {
    // Without a file the key stays empty, which Serve and answerAuthRequest take as "no
    // authentication".
    if (!authPublicKeyPem.isEmpty()) {
        QFile file(authPublicKeyPem);
        if (!file.open(QIODevice::ReadOnly))
            throw FileError(QStringLiteral("Cannot read ") + authPublicKeyPem);
        publicKeyPem_ = file.readAll();
        encryptChallenge(publicKeyPem_, "check"); // a bad key fails at start, not per client
    }
}

void TelqoServer::Serve(TcpLink &link) {
    Session s;
    s.authenticated = publicKeyPem_.isEmpty();
    for (int kind = 1; kind <= 5; ++kind)
        s.coders[size_t(kind)] = CreateTag(kind, QString());
    TByteBuf in(1 << 16), out(16384);
    while (!Stopping()) {
        telqowire::Frame f;
        try {
            // The deadline of one second brings the loop back to Stopping() when the client is
            // silent. An Error on a link that is still open only starts the next read.
            f = telqowire::ReadFrame(link, in, SteadyMs() + 1000);
        } catch (const Error &) {
            if (!link.IsOpen())
                return;
            continue;
        }
        // A damaged frame gets no reply and doesn't count as a request.
        if (!f.intact)
            continue;
        Received(in.WritePos() + 4);
        if (!BeforeAnswer(s.requests))
            return;
        // The reply carries the request's sequence number and its code with the reply offset
        // added, so the client can match the two.
        telqowire::BeginFrame(out, f.seq, f.code + telqowire::kReply);
        if (!answer(s, f.code, in, out))
            return;
        if (faults_.foreignSequence) {
            // A reply to someone else, and one without the reply bit, ahead of the real one.
            TByteBuf other(64);
            telqowire::BeginFrame(other, f.seq + 1000, f.code + telqowire::kReply);
            sendReply(link, other);
            telqowire::BeginFrame(other, f.seq, f.code);
            sendReply(link, other);
        }
        sendReply(link, out);
    }
}

// Finishes the frame and sends it. The extra foreign frames pass through here as well, so they
// also use up corruptCrcReplies.
void TelqoServer::sendReply(TcpLink &link, TByteBuf &out) {
    telqowire::FinishFrame(out);
    QByteArray bytes(reinterpret_cast<const char *>(out.Data()), out.WritePos());
    // fetch_sub returns the count before the subtraction, so two connections can't take the same
    // one. With 2 set, two replies go out damaged first; the third finds 0 and puts back what it
    // took.
    if (faults_.corruptCrcReplies.fetch_sub(1) > 0) {
        QByteArray bad = bytes;
        // XOR with a nonzero constant always changes the byte, whatever it was.
        bad[bad.size() - 1] = static_cast<char>(bad.at(bad.size() - 1) ^ 0x5A);
        Send(link, bad); // dropped by the client, which then reads the good copy
    } else {
        faults_.corruptCrcReplies.fetch_add(1);
    }
    Send(link, bytes);
}

bool TelqoServer::answer(Session &s, int code, TByteBuf &in, TByteBuf &out) {
    // The two authentication codes come before the check below, or a client could never log in.
    // Any other request before that closes the link.
    if (code == telqowire::AuthRequest) {
        answerAuthRequest(s, in, out);
        return true;
    }
    if (code == telqowire::AuthAnswer) {
        answerAuthAnswer(s, in, out);
        return true;
    }
    if (!s.authenticated)
        return false;

    switch (code) {
    case telqowire::ListHeader:
        answerListHeader(s, in, out);
        return true;
    case telqowire::ListPage:
        answerListPage(s, in, out);
        return true;
    case telqowire::Poll:
        answerPoll(s, out);
        return true;
    case telqowire::ValuesPage:
        answerValuesPage(s, in, out);
        return true;
    case telqowire::Write:
        // The handler gets no output buffer: the reply to a write has an empty payload.
        applyWrite(s, in);
        return true;
    default:
        return false;
    }
}

void TelqoServer::answerAuthRequest(Session &s, TByteBuf &in, TByteBuf &out) {
    in.ReadLongString(); // the key name: this emulator trusts one key
    if (publicKeyPem_.isEmpty()) {
        out.WriteByte(2);
        return;
    }
    // A new request replaces the challenge, so only the answer to the latest one counts.
    s.challenge = randomChallenge();
    out.WriteByte(0);
    out.WriteLongString(QString::fromLatin1(encryptChallenge(publicKeyPem_, s.challenge)));
}

void TelqoServer::answerAuthAnswer(Session &s, TByteBuf &in, TByteBuf &out) {
    // An answer sent before any request fails on the empty challenge. The result is stored either
    // way, so a wrong answer also ends an earlier login.
    s.authenticated =
        !s.challenge.isEmpty() && in.ReadLongString() == QString::fromLatin1(s.challenge);
    out.WriteByte(s.authenticated ? 0 : 1);
}

void TelqoServer::answerListHeader(Session &s, TByteBuf &in, TByteBuf &out) {
    const QString filter = in.ReadShortString();
    in.ReadShortString();
    in.ReadWord();
    // The pattern may match anywhere in the name: "ab" finds "Crab1". An invalid pattern matches
    // nothing and gives an empty list.
    const QRegularExpression re(filter, QRegularExpression::CaseInsensitiveOption);
    // Taken before the snapshot: if the list changes in between, the next poll reports a change
    // instead of missing it.
    s.listVersion = store_.ListVersion();
    s.list.clear();
    s.names.clear();
    s.positionsVersion = ~uint64_t(0);
    for (TagStore::Tag &t : store_.Snapshot())
        if (filter.isEmpty() || re.match(t.name).hasMatch()) {
            t.value = INT32_MIN; // so that the first poll sends every value
            s.list.push_back(t);
            s.names.append(t.name);
        }
    out.Write24(static_cast<int>(s.list.size()));
}

void TelqoServer::answerListPage(Session &s, TByteBuf &in, TByteBuf &out) {
    const int first = in.Read24();
    // The last page is shorter and a start past the end gives an empty one: of 250 tags, first 200
    // gives 50, first 300 gives 0.
    const int count = std::clamp(static_cast<int>(s.list.size()) - first, 0, ListPageSize);
    out.Write24(first);
    out.Write24(count);
    out.Write24(0);
    for (int k = 0; k < count; ++k) {
        const TagStore::Tag &t = s.list[size_t(first + k)];
        out.WriteByte(t.kind);
        out.WriteShortString(t.name);
        out.WriteShortString(QString());
    }
}

void TelqoServer::answerPoll(Session &s, TByteBuf &out) {
    // The names are looked up again only when the store's list changed.
    while (!store_.ValuesAt(s.positions, s.positionsVersion, s.now))
        s.positionsVersion = store_.Positions(s.names, s.positions);
    s.pending.clear();
    // Collects the tags whose value differs from the one last sent, skipping those the store no
    // longer has. The value counts as sent from here on, so the client must fetch the pages before
    // it polls again: the next poll starts pending afresh.
    for (size_t p = 0; p < s.list.size(); ++p)
        if (s.positions[p] >= 0 && s.now[p] != s.list[p].value) {
            s.list[p].value = s.now[p];
            s.pending.push_back(static_cast<int>(p));
        }
    out.Write24(static_cast<int>(s.pending.size()));
    // Number of the first value to ask for, counted from 1 as answerValuesPage expects; 0 when
    // there is nothing to fetch.
    out.Write24(s.pending.empty() ? 0 : 1);
    // The flag stays up until the client asks for the list header again, which renews listVersion.
    out.WriteByte(store_.ListVersion() != s.listVersion ? 0xFF : 0);
}

void TelqoServer::answerValuesPage(Session &s, TByteBuf &in, TByteBuf &out) {
    // The request counts from 1; 0 also starts at the beginning.
    const size_t from = static_cast<size_t>(std::max(in.Read24() - 1, 0));
    // The count stands 3 bytes on, after the first position. It and the next start are written as
    // zeros and filled in once the loop knows how many values fitted.
    const int countAt = out.WritePos() + 3;
    out.Write24(from < s.pending.size() ? s.pending[from] : 0);
    out.Write24(0);
    out.Write24(0);
    size_t k = from;
    int expected = -1;
    for (; k < s.pending.size() && out.HasRoom(); ++k) {
        const int p = s.pending[k];
        // Values at consecutive positions follow each other without an index; a gap is bridged by
        // a marker and the new position. Positions 4, 5, 9 give 4 in the header, two values, 0xFE,
        // 9 and the third value. Positions above 65535 take 0xFF and three bytes.
        if (expected >= 0 && p != expected) {
            out.WriteByte(p > 0xFFFF ? 0xFF : 0xFE);
            p > 0xFFFF ? out.Write24(p) : out.WriteWord(p);
        }
        TTagRW &coder = *s.coders[size_t(s.list[size_t(p)].kind)];
        coder.WriteInt(s.list[size_t(p)].value);
        coder.FetchWrite();
        out.WriteValue(coder);
        expected = p + 1;
    }
    out.Put24(countAt, static_cast<int>(k - from));
    // Where the next page starts, again from 1: after 40 of 100 values it is 41, which comes back
    // as index 40. 0 ends the series.
    out.Put24(countAt + 3, k < s.pending.size() ? static_cast<int>(k) + 1 : 0);
}

// Reads the same layout that answerValuesPage writes: a start position, a count, then values with
// a marker wherever the position jumps.
void TelqoServer::applyWrite(Session &s, TByteBuf &in) {
    int p = in.Read24();
    const int count = in.Read24();
    for (int k = 0; k < count; ++k) {
        const int b = in.PeekByte();
        if (b == 0xFE || b == 0xFF) {
            in.ReadByte();
            p = b == 0xFE ? in.ReadWord() : in.Read24();
        }
        // Serve doesn't catch this error in its loop, so it ends the conversation; the values
        // before it in the frame are already in the store.
        if (p < 0 || p >= static_cast<int>(s.list.size()))
            throw Error(QStringLiteral("Write to an unknown index"));
        TTagRW &coder = *s.coders[size_t(s.list[size_t(p)].kind)];
        in.ReadValue(coder);
        // Written by name, because p indexes the client's own list and not the store. The value
        // last sent stays as it was, so the next poll announces the new one to its writer too.
        store_.Write(s.list[size_t(p)].name, coder.AsInt());
        ++p;
    }
}
