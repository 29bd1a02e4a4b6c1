#pragma once

// Shared plumbing of the Firebird layer (not for users of the layer): the client library's
// entry points and the translation of its status into DbError.
#include <firebird/Interface.h>

#include <QByteArray>

#include <cerrno>

namespace fb::detail {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();

[[noreturn]] void throwDbError(const Firebird::FbException &e);

// Closes every attachment of the process and ends the library's threads; reason is one of the
// fb_shutrsn_* codes. Nothing of the library works afterwards.
void shutdownClient(int reason);

// A reusable status object; the wrapper throws FbException on any error.
// get() is taken for every call into the client library, which must start from a clear errno:
// Firebird 3 opens its lock and monitor files in a loop that repeats fstat while errno reads
// EINTR, whether or not fstat failed. A signal that interrupted the event loop's poll leaves
// errno so, and the next attach or detach would spin forever.
class Status {
  public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::ThrowStatusWrapper *get() {
        errno = 0;
        return &wrapper_;
    }

  private:
    Firebird::ThrowStatusWrapper wrapper_;
};

// Runs f(status) and turns a Firebird failure into DbError.
template <class F> auto guarded(Status &st, F &&f) -> decltype(f(st.get())) {
    try {
        return f(st.get());
    } catch (const Firebird::FbException &e) {
        throwDbError(e);
    }
}

template <class F> auto guarded(F &&f) -> decltype(f(std::declval<Status &>().get())) {
    Status st;
    return guarded(st, std::forward<F>(f));
}

} // namespace fb::detail
