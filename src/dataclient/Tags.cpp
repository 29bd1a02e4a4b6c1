/*
 * Takes a pending write over to the sending side under the tag's write lock, and creates tags by
 * type code.
 */
#include "dataclient/Tags.h"

void TTagRW::TakeWrite() {
    std::lock_guard<std::mutex> guard(writeLock());
    TakeWriteLocked();
}

bool TTagRW::FetchWrite() {
    if (!WritePending())
        return false;
    std::lock_guard<std::mutex> guard(writeLock());
    // Asked again under the lock, as another thread may have taken or dropped the write since the
    // cheap first look.
    if (!WritePending())
        return false;
    TakeWriteLocked();
    return true;
}

bool TTagRW::DropWrite() {
    if (!WritePending())
        return false;
    std::lock_guard<std::mutex> guard(writeLock());
    const bool pending = WritePending();
    clearPending();
    return pending;
}

std::unique_ptr<TTagRW> CreateTag(int code, const QString &name) {
    // Bits above the low seven are ignored: 0x83 gives the same kind as 3.
    switch (code & 0x7F) {
    case 1:
        return std::make_unique<TTagRWBool>(name);
    case 2:
        return std::make_unique<TTagRWInt>(name);
    case 3:
        return std::make_unique<TTagRWLong>(name);
    case 4:
        return std::make_unique<TTagRWDouble>(name);
    case 5:
        return std::make_unique<TTagRWString>(name);
    default:
        return nullptr;
    }
}
