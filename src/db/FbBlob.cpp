/*
 * Copies whole blobs between memory and the server in pieces, within the caller's attachment and
 * transaction. A guard holds the open handle, so an error on the way still releases it.
 */
#include "db/FbBlob.h"

#include <algorithm>

namespace fb::detail {

namespace {

// Releases a blob that was not closed because an error came first.
struct BlobGuard {
    Firebird::IBlob *blob;
    ~BlobGuard() {
        if (blob)
            blob->release();
    }
    void close(Status &st) {
        guarded(st, [&](auto *s) { blob->close(s); }); // releases the interface on success
        // Cleared only after close succeeded; if it throws, the destructor still has the handle to
        // release.
        blob = nullptr;
    }
};

} // namespace

QByteArray readBlob(Firebird::IAttachment *att, Firebird::ITransaction *tra, const ISC_QUAD &id,
                    Status &st) {
    ISC_QUAD blobId = id;
    BlobGuard g{guarded(st, [&](auto *s) { return att->openBlob(s, tra, &blobId, 0, nullptr); })};
    QByteArray data;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int rc =
            guarded(st, [&](auto *s) { return g.blob->getSegment(s, sizeof chunk, chunk, &got); });
        // Only this code ends the loop; a segment longer than the buffer arrives in parts, each
        // appended.
        if (rc == Firebird::IStatus::RESULT_NO_DATA)
            break;
        data.append(chunk, got);
    }
    g.close(st);
    return data;
}

ISC_QUAD createBlob(Firebird::IAttachment *att, Firebird::ITransaction *tra, const QByteArray &data,
                    Status &st) {
    ISC_QUAD id{};
    BlobGuard g{guarded(st, [&](auto *s) { return att->createBlob(s, tra, &id, 0, nullptr); })};
    constexpr qsizetype kSegment = 32768;
    // 70000 bytes go out as 32768, 32768 and 4464; empty data writes no segment and gives an empty
    // blob.
    for (qsizetype pos = 0; pos < data.size(); pos += kSegment) {
        const qsizetype len = std::min(kSegment, data.size() - pos);
        guarded(st, [&](auto *s) {
            g.blob->putSegment(s, static_cast<unsigned>(len), data.constData() + pos);
        });
    }
    g.close(st);
    return id;
}

} // namespace fb::detail
