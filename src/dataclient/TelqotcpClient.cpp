/*
 * Keeps a local tag table in step with a data server by request and reply. Connect() opens the
 * link, authenticates if asked, loads the list, polls once and only then starts the worker, which
 * repeats a write pass and a poll. Each step fills send_ after BeginMessage(), calls Exchange()
 * and reads the answer from recv_; an Error thrown on the way ends the connection attempt or the
 * worker. The steps share the buffers, seq_ and index_ without a lock, so they must not be called
 * while the worker runs. Positions in index_ are the tag numbers used on the wire.
 */
#include "dataclient/TelqotcpClient.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "dataclient/DroppedCommands.h"
#include "dataclient/TelqoAuth.h"
#include "dataclient/TelqoWire.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <chrono>
#include <unordered_set>

namespace {
constexpr size_t PrefetchAhead = 8;

// A poll and a write pass touch a tag's first cache line only.
void PrefetchTag(const TTagRW *tag) { __builtin_prefetch(tag, 1); }
} // namespace

TTelqotcpClient::TTelqotcpClient() = default;

TTelqotcpClient::~TTelqotcpClient() { Disconnect(); }

QString TTelqotcpClient::LastError() const {
    std::lock_guard<std::mutex> guard(errorLock_);
    return lastError_;
}

void TTelqotcpClient::setError(const QString &text) {
    std::lock_guard<std::mutex> guard(errorLock_);
    lastError_ = text;
}

void TTelqotcpClient::OpenLink() {
    {
        // The flag is tested under the same lock that Interrupt() takes, so an interrupt reaches
        // the new link whether it comes before or after its creation. Connecting happens outside
        // the lock; otherwise Interrupt() would have to wait for it.
        std::lock_guard<std::mutex> guard(linkLock_);
        link_ = std::make_unique<TcpLink>();
        if (interrupted_)
            link_->Interrupt();
    }
    link_->Connect(Host, Port, Timeout);
}

void TTelqotcpClient::Interrupt() {
    std::lock_guard<std::mutex> guard(linkLock_);
    interrupted_ = true;
    if (link_)
        link_->Interrupt();
}

bool TTelqotcpClient::Connect() {
    // Joins an earlier worker first, so that the buffers, the index and the link belong to this
    // thread alone.
    Disconnect();
    try {
        OpenLink();
        if (Auth && !Authenticate())
            throw Error(QStringLiteral("Authentication refused"));
        LoadTagList();
        // Needs the index just loaded, and must come before the worker starts, whose first pass
        // would send the old requests.
        dropPendingWrites();
        Poll();
        seq_ = static_cast<int32_t>(QRandomGenerator::global()->bounded(0x7FFFFFFF));
        // These are set before the thread exists: a stop_ left over from Disconnect() would end
        // run() at once, and a connected_ set later could hide that the worker had already failed.
        connected_ = true;
        stop_ = false;
        workState_ = Waiting;
        worker_ = std::thread([this] { run(); });
        setError({});
        return true;
    } catch (const Error &e) {
        setError(e.text());
        Disconnect();
        return false;
    }
}

void TTelqotcpClient::dropPendingWrites() {
    QStringList dropped;
    for (TTagRW *tag : index_)
        if (tag->DropWrite())
            dropped << tag->Name();
    LogDroppedCommands(dropped);
}

void TTelqotcpClient::Disconnect() {
    connected_ = false;
    // A worker that ended by itself is still joinable, so this branch also clears up after a
    // failed one.
    if (worker_.joinable()) {
        {
            // Set under the worker's sleep lock, so the notification cannot fall between its test
            // of stop_ and its going to sleep.
            std::lock_guard<std::mutex> guard(sleepLock_);
            stop_ = true;
        }
        sleeper_.notify_all();
        if (link_)
            link_->Interrupt(); // a read in progress gives up now
        // The link may go only after the join, since the worker uses it without a lock.
        worker_.join();
    }
    std::lock_guard<std::mutex> guard(linkLock_);
    link_.reset();
}

void TTelqotcpClient::BeginMessage(int code) {
    // Exchange() accepts only a reply to this number and code, so every request starts here.
    ++seq_;
    lastCode_ = code;
    telqowire::BeginFrame(send_, seq_, code);
}

void TTelqotcpClient::Exchange() {
    if (!link_)
        throw Error(QStringLiteral("Not connected"));
    telqowire::FinishFrame(send_);
    link_->Write(QByteArray(reinterpret_cast<const char *>(send_.Data()), send_.WritePos()));
    // One bound for the whole exchange, so that a stream of foreign replies cannot hold us.
    const int64_t deadline = SteadyMs() + Timeout;
    for (;;) {
        const telqowire::Frame f = telqowire::ReadFrame(*link_, recv_, deadline);
        // Damaged frames and replies to other requests are skipped and reading goes on: a Poll (3)
        // with Seq 17 waits for code 0x83 with Seq 17.
        if (f.intact && f.seq == seq_ && f.code == lastCode_ + telqowire::kReply)
            return;
    }
}

bool TTelqotcpClient::Authenticate() {
    BeginMessage(telqowire::AuthRequest);
    // The server gets the bare file name, while the decryption below takes AuthKeyName as it was
    // entered.
    send_.WriteLongString(QFileInfo(AuthKeyName).fileName());
    Exchange();
    const int answer = recv_.ReadByte();
    // 2 accepts without a challenge, 0 brings one, and anything else refuses.
    if (answer == 2)
        return true;
    if (answer != 0)
        return false;
    const QString challenge = recv_.ReadLongString();
    QString errors;
    const QByteArray plain = DecryptChallenge(AuthKeyName, challenge.toLatin1(), &errors);
    BeginMessage(telqowire::AuthAnswer);
    // The decrypted bytes travel as text of the program's code page, like every string.
    send_.WriteLongString(cp1251::decode(plain));
    Exchange();
    return recv_.ReadByte() == 0;
}

void TTelqotcpClient::LoadTagList() {
    BeginMessage(telqowire::ListHeader);
    send_.WriteShortString(Filter);
    send_.WriteShortString(Descr);
    send_.WriteWord(Flags);
    Exchange();
    const int total = recv_.Read24();

    // Mark and sweep: all tags of the old index are marked deleted, those listed again become
    // valid, and RemoveDeleted() drops the rest. A tag that keeps its name and kind so keeps its
    // object and its place in the table.
    for (TTagRW *tag : index_)
        tag->SetState(TTag::StateDeleted);
    index_.assign(static_cast<size_t>(total), nullptr);
    try {
        std::unordered_set<std::u16string> seen;
        int i = 0;
        while (i < total) {
            BeginMessage(telqowire::ListPage);
            send_.Write24(i);
            Exchange();
            if (recv_.Read24() != i)
                throw Error(QStringLiteral("List page starts at another index"));
            const int count = recv_.Read24();
            // Read only to move past it, as is the second string of each entry.
            recv_.Read24();
            if (count == 0)
                throw Error(QStringLiteral("Empty list page before the end of the list"));
            for (int k = 0; k < count; ++k) {
                const int kind = recv_.ReadByte();
                if (kind < 1 || kind > 5)
                    throw Error(QStringLiteral("Unknown tag kind: ") + QString::number(kind));
                const QString name = recv_.ReadShortString();
                recv_.ReadShortString();
                // A name twice would free a tag the index already holds.
                if (i >= total || !seen.insert(name.toLower().toStdU16String()).second)
                    throw Error(QStringLiteral("Bad list entry: ") + name);
                TTagRW *tag = tags_.Find(name);
                // The same name with another kind needs a new tag object.
                if (!tag || tag->TagType() != kind)
                    tag = tags_.Add(CreateTag(kind, name));
                tag->SetState(TTag::StateValid);
                index_[static_cast<size_t>(i++)] = tag;
            }
        }
    } catch (const Error &) {
        // A list broken off halfway still has null entries, which the other methods would
        // dereference.
        index_.clear();
        throw;
    }
    tags_.RemoveDeleted();
    listChanged_ = false;
}

// Asks how many values changed and where to start, then follows the pages from cursor to cursor
// until the next one is 0.
void TTelqotcpClient::Poll() {
    BeginMessage(telqowire::Poll);
    Exchange();
    const int n = recv_.Read24();
    int cursor = recv_.Read24();
    listChanged_ = recv_.ReadByte() == 0xFF;
    if (n == 0)
        return;
    TTagRWInt spare(QString{}); // takes values for positions outside the index
    int pages = 0;
    for (;;) {
        BeginMessage(telqowire::ValuesPage);
        send_.Write24(cursor);
        Exchange();
        int p = recv_.Read24();
        const int count = recv_.Read24();
        const int next = recv_.Read24();
        for (int k = 0; k < count; ++k) {
            // A value normally belongs to the position after the previous one; 0xFE or 0xFF in
            // front of it jumps to a 16-bit or 24-bit position. With p = 10, two plain values go
            // to 10 and 11, and 0xFE 300 sends the next to 300. The byte is only peeked at,
            // because without a jump it is already part of the value.
            const int b = recv_.PeekByte();
            if (b == 0xFE || b == 0xFF) {
                recv_.ReadByte();
                p = b == 0xFE ? recv_.ReadWord() : recv_.Read24();
            }
            TTagRW *tag =
                p < static_cast<int>(index_.size()) ? index_[static_cast<size_t>(p)] : &spare;
            // Pages run through the list in order, and a large list does not stay in the cache:
            // fetch the tags a few positions ahead while this one is stored.
            if (const size_t ahead = static_cast<size_t>(p) + PrefetchAhead; ahead < index_.size())
                PrefetchTag(index_[ahead]);
            // Read even for a position outside the index, since only this moves recv_ to the next
            // value.
            recv_.ReadValue(*tag);
            ++p;
        }
        if (next == 0)
            return;
        // Every page carries at least one of the n values; more pages mean a looping server.
        if (count == 0 || ++pages >= n)
            throw Error(QStringLiteral("Values pages do not end"));
        cursor = next;
    }
}

// Collects the positions to write in rising order, then sends them in as many messages as the
// buffer needs. Positions 5, 6 and 9 go out as start 5, count 3, value, value, 0xFE 9, value.
void TTelqotcpClient::WritePass() {
    changed_.clear();
    for (size_t i = 0; i < index_.size(); ++i) {
        if (i + PrefetchAhead < index_.size())
            PrefetchTag(index_[i + PrefetchAhead]);
        if (index_[i]->FetchWrite())
            changed_.push_back(static_cast<int>(i));
    }
    size_t k = 0;
    while (k < changed_.size()) {
        BeginMessage(telqowire::Write);
        send_.Write24(changed_[k]);
        // The count is known only once the buffer is full or the list is done, so its place is
        // kept and filled in later.
        const int countAt = send_.WritePos();
        send_.Write24(0);
        int count = 0;
        int expected = changed_[k];
        while (k < changed_.size() && send_.HasRoom()) {
            const int index = changed_[k++];
            if (index != expected) {
                if (index > 0xFFFF) {
                    send_.WriteByte(0xFF);
                    send_.Write24(index);
                } else {
                    send_.WriteByte(0xFE);
                    send_.WriteWord(index);
                }
            }
            send_.WriteValue(*index_[static_cast<size_t>(index)]);
            expected = index + 1;
            ++count;
        }
        send_.Put24(countAt, count);
        Exchange();
    }
}

void TTelqotcpClient::run() {
    try {
        while (!stop_) {
            const auto start = std::chrono::steady_clock::now();
            workState_ = Writing;
            WritePass();
            workState_ = Reading;
            Poll();
            ++cycles_;
            workState_ = Waiting;
            std::unique_lock<std::mutex> lock(sleepLock_);
            // The period runs from the start of the cycle: with 500 ms, a cycle that took 120
            // sleeps for 380, and one that took longer is followed by the next at once.
            sleeper_.wait_until(lock, start + std::chrono::milliseconds(std::max(Period, 0)),
                                [this] { return stop_.load(); });
        }
    } catch (const Error &e) {
        // The reason is stored before connected_ falls, so whoever sees the connection gone can
        // already read it.
        setError(e.text());
    }
    workState_ = Stopped;
    connected_ = false;
}
