#pragma once

#include "dataclient/TagConvert.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>

// A named process value published by a data server. Value is written by the worker thread only;
// anyone reads it. The user interface hands writes over through the write lock of TTagRW.
// A poll stores into thousands of tags spread over the heap: what it touches (the virtual table
// pointer, the state and the value) lies in a tag's first cache line, so each tag costs one miss.
class alignas(64) TTag {
  public:
    // State codes.
    enum : uint8_t { StateValid = 1, StateInvalid = 2, StateDeleted = 3 };

    explicit TTag(const QString &name) : name_(name) {}
    virtual ~TTag() = default;
    TTag(const TTag &) = delete;
    TTag &operator=(const TTag &) = delete;

    const QString &Name() const { return name_; }
    uint8_t State() const { return state_.load(std::memory_order_acquire); }
    void SetState(uint8_t state) { state_.store(state, std::memory_order_release); }

    virtual uint8_t TagType() const = 0;
    virtual bool AsBool() const = 0;
    virtual int32_t AsInt() const = 0;
    virtual int64_t AsInt64() const = 0;
    virtual double AsDouble() const = 0;
    virtual QString AsString() const = 0;
    virtual void WriteBool(bool x) = 0;
    virtual void WriteInt(int32_t x) = 0;
    virtual void WriteInt64(int64_t x) = 0;
    virtual void WriteDouble(double x) = 0;
    virtual void WriteString(const QString &x) = 0;
    // Value against the other tag's value read in this tag's kind; text compares exactly.
    virtual bool SameValue(const TTag &other) const = 0;

  private:
    std::atomic<uint8_t> state_{StateValid};
    const QString name_;
};

class TTagRW : public TTag {
  public:
    using TTag::TTag;

    virtual void CommitSent() = 0;  // Value := SendValue
    void TakeWrite();               // WritePending := false, SendValue := WriteValue
    virtual void CommitWrite() = 0; // Value := WriteValue
    virtual bool SendAsBool() const = 0;
    virtual int32_t SendAsInt() const = 0;
    virtual int64_t SendAsInt64() const = 0;
    virtual double SendAsDouble() const = 0;
    virtual QString SendAsString() const = 0;
    virtual void SetBool(bool x) = 0;
    virtual void SetInt(int32_t x) = 0;
    virtual void SetInt64(int64_t x) = 0;
    virtual void SetDouble(double x) = 0;
    virtual void SetString(const QString &x) = 0;

    bool WritePending() const { return writePending_.load(std::memory_order_acquire); }
    // Worker side of the hand-over: takes the pending write into SendValue; false when none.
    bool FetchWrite();
    // Forgets a write not yet taken; false when none was pending.
    bool DropWrite();

  protected:
    // Runs with the write lock held.
    virtual void TakeWriteLocked() = 0;
    // Kept by the typed tag after its value, out of the first cache line.
    virtual std::mutex &writeLock() = 0;
    template <typename F> void underWriteLock(F &&f) {
        std::lock_guard<std::mutex> guard(writeLock());
        f();
        writePending_.store(true, std::memory_order_release);
    }
    void clearPending() { writePending_.store(false, std::memory_order_release); }

  private:
    std::atomic<bool> writePending_{false};
};

// One value slot. Scalars are lock-free atomics, so a 64-bit value is never seen half-written;
// text sits behind a reader/writer lock.
template <typename T> class TagSlot {
    static_assert(std::atomic<T>::is_always_lock_free);

  public:
    T load() const { return v_.load(std::memory_order_acquire); }
    void store(T x) { v_.store(x, std::memory_order_release); }

  private:
    std::atomic<T> v_{};
};

// Text crosses threads as deep copies: a buffer shared between threads would be counted and
// freed outside the lock.
template <> class TagSlot<QString> {
  public:
    QString load() const {
        std::shared_lock<std::shared_mutex> guard(lock_);
        return QString(v_.constData(), v_.size());
    }
    void store(const QString &x) {
        QString copy(x.constData(), x.size());
        std::unique_lock<std::shared_mutex> guard(lock_);
        v_.swap(copy);
    }

  private:
    mutable std::shared_mutex lock_;
    QString v_;
};

template <typename T, uint8_t Code> class TTagRWTyped : public TTagRW {
  public:
    using TTagRW::TTagRW;

    uint8_t TagType() const override { return Code; }
    bool AsBool() const override { return tagconv::convert<bool>(value_.load()); }
    int32_t AsInt() const override { return tagconv::convert<int32_t>(value_.load()); }
    int64_t AsInt64() const override { return tagconv::convert<int64_t>(value_.load()); }
    double AsDouble() const override { return tagconv::convert<double>(value_.load()); }
    QString AsString() const override { return tagconv::convert<QString>(value_.load()); }
    void WriteBool(bool x) override { request(tagconv::convert<T>(x)); }
    void WriteInt(int32_t x) override { request(tagconv::convert<T>(x)); }
    void WriteInt64(int64_t x) override { request(tagconv::convert<T>(x)); }
    void WriteDouble(double x) override { request(tagconv::convert<T>(x)); }
    void WriteString(const QString &x) override { request(tagconv::convert<T>(x)); }
    bool SameValue(const TTag &other) const override { return value_.load() == valueOf(other); }

    void CommitSent() override { value_.store(send_.load()); }
    void CommitWrite() override {
        std::lock_guard<std::mutex> guard(writeLock());
        value_.store(writeValue_);
    }
    bool SendAsBool() const override { return tagconv::convert<bool>(send_.load()); }
    int32_t SendAsInt() const override { return tagconv::convert<int32_t>(send_.load()); }
    int64_t SendAsInt64() const override { return tagconv::convert<int64_t>(send_.load()); }
    double SendAsDouble() const override { return tagconv::convert<double>(send_.load()); }
    QString SendAsString() const override { return tagconv::convert<QString>(send_.load()); }
    void SetBool(bool x) override { value_.store(tagconv::convert<T>(x)); }
    void SetInt(int32_t x) override { value_.store(tagconv::convert<T>(x)); }
    void SetInt64(int64_t x) override { value_.store(tagconv::convert<T>(x)); }
    void SetDouble(double x) override { value_.store(tagconv::convert<T>(x)); }
    void SetString(const QString &x) override { value_.store(tagconv::convert<T>(x)); }

  protected:
    void TakeWriteLocked() override {
        clearPending();
        send_.store(writeValue_);
    }
    std::mutex &writeLock() override { return writeLock_; }

  private:
    void request(T x) {
        underWriteLock([&] { writeValue_ = std::move(x); });
    }
    static T valueOf(const TTag &other) {
        if constexpr (std::is_same_v<T, bool>)
            return other.AsBool();
        else if constexpr (std::is_same_v<T, int32_t>)
            return other.AsInt();
        else if constexpr (std::is_same_v<T, int64_t>)
            return other.AsInt64();
        else if constexpr (std::is_same_v<T, double>)
            return other.AsDouble();
        else
            return other.AsString();
    }

    TagSlot<T> value_;
    TagSlot<T> send_;
    T writeValue_{}; // guarded by the write lock
    std::mutex writeLock_;
};

class TTagRWBool final : public TTagRWTyped<bool, 1> {
    using TTagRWTyped::TTagRWTyped;
};
class TTagRWInt final : public TTagRWTyped<int32_t, 2> {
    using TTagRWTyped::TTagRWTyped;
};
class TTagRWLong final : public TTagRWTyped<int64_t, 3> {
    using TTagRWTyped::TTagRWTyped;
};
class TTagRWDouble final : public TTagRWTyped<double, 4> {
    using TTagRWTyped::TTagRWTyped;
};
class TTagRWString final : public TTagRWTyped<QString, 5> {
    using TTagRWTyped::TTagRWTyped;
};

// A tag of the kind in the code's low seven bits (1..5); nullptr for any other code.
std::unique_ptr<TTagRW> CreateTag(int code, const QString &name);
