#pragma once

// Shared plumbing of the Firebird layer (not for users of the layer): the client library's
// entry points and the translation of its status into DbError.
#include <firebird/Interface.h>

#include <QByteArray>

namespace fb::detail {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();

[[noreturn]] void throwDbError(const Firebird::FbException &e);

// Closes every attachment of the process and ends the library's threads; reason is one of the
// fb_shutrsn_* codes. Nothing of the library works afterwards.
void shutdownClient(int reason);

// A reusable status object; the wrapper throws FbException on any error.
class Status {
  public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::ThrowStatusWrapper *get() { return &wrapper_; }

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
