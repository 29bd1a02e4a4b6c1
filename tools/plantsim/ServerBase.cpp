/*
 * Accepts connections on one thread and runs the subclass's Serve on a thread for each. The
 * acceptor adds to open_ and clears ended connections from it; Stop joins the acceptor first, then
 * interrupts and joins the rest.
 */
#include "plantsim/ServerBase.h"

#include "base/Errors.h"

#include <chrono>

ServerBase::ServerBase(TagStore &store, ServerFaults &faults, const QString &host, int port)
    : store_(store), faults_(faults), listener_(host, port) {}

ServerBase::~ServerBase() { Stop(); }

void ServerBase::Start() {
    acceptor_ = std::thread([this] { acceptLoop(); });
}

void ServerBase::Stop() {
    stopping_ = true;
    listener_.Close();
    if (acceptor_.joinable())
        acceptor_.join();
    // Locked only after the join: acceptLoop takes lock_ too, and joining it with the lock held
    // could wait forever.
    std::lock_guard<std::mutex> guard(lock_);
    for (Connection &c : open_)
        c.link->Interrupt();
    for (Connection &c : open_)
        if (c.thread.joinable())
            c.thread.join();
    open_.clear();
}

void ServerBase::acceptLoop() {
    while (!stopping_) {
        std::unique_ptr<TcpLink> link = listener_.Accept(200);
        if (!link)
            continue;
        std::lock_guard<std::mutex> guard(lock_);
        if (stopping_)
            break;
        // Ended threads are joined here, at the next connection, or in Stop.
        for (auto it = open_.begin(); it != open_.end();)
            if (it->done) {
                it->thread.join();
                it = open_.erase(it);
            } else {
                ++it;
            }
        ++connections_;
        // A list keeps c valid for its thread while other entries come and go.
        Connection &c = open_.emplace_back();
        c.link = std::move(link);
        c.thread = std::thread([this, &c] {
            try {
                Serve(*c.link);
            } catch (const Error &) {
            }
            c.link->Close();
            c.done = true;
        });
    }
}

void ServerBase::Send(TcpLink &link, const QByteArray &bytes) {
    bytesSent_ += bytes.size(); // counted first: the client may act on the answer at once
    link.Write(bytes);
}

bool ServerBase::BeforeAnswer(int &requests) {
    ++requests;
    ++answers_;
    // With a limit of 3, requests 1 to 3 pass and the fourth returns false.
    const int closeAfter = faults_.closeAfterRequests;
    if (closeAfter > 0 && requests > closeAfter)
        return false;
    if (const int delay = faults_.delayMs; delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    return true;
}
