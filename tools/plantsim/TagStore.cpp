/*
 * Keeps the tags in a vector, with a hash from lower-case name to position, both under one lock.
 * Callers that read or write often fetch positions once and reuse them while the list version
 * stays the same. Put and Remove raise that version; SetValue and Update leave it alone.
 */
#include "plantsim/TagStore.h"

int TagStore::find(const QString &name) const { return index_.value(name.toLower(), -1); }

// Needed after an erase, which moves every later tag down by one position.
void TagStore::reindex() {
    index_.clear();
    for (size_t i = 0; i < tags_.size(); ++i)
        index_.insert(tags_[i].name.toLower(), static_cast<int>(i));
}

void TagStore::Put(const QString &name, int kind, int32_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    const int i = find(name);
    if (i < 0) {
        index_.insert(name.toLower(), static_cast<int>(tags_.size()));
        tags_.push_back({name, kind, value});
    } else
        tags_[static_cast<size_t>(i)] = {name, kind, value};
    // Raised even when only the value differs, so plain value changes belong in SetValue.
    ++listVersion_;
}

void TagStore::Remove(const QString &name) {
    std::lock_guard<std::mutex> guard(lock_);
    const int i = find(name);
    if (i >= 0) {
        tags_.erase(tags_.begin() + i);
        reindex();
        ++listVersion_;
    }
}

int TagStore::Count() const {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(tags_.size());
}

std::vector<TagStore::Tag> TagStore::Snapshot() const {
    std::lock_guard<std::mutex> guard(lock_);
    return tags_;
}

void TagStore::SetWriteHandler(std::function<void(const QString &, int32_t)> handler) {
    std::lock_guard<std::mutex> guard(lock_);
    writeHandler_ = std::move(handler);
}

void TagStore::Write(const QString &name, int32_t value) {
    std::function<void(const QString &, int32_t)> handler;
    {
        // The handler is copied and called without the lock, because it may call SetValue, which
        // takes the same non-recursive mutex.
        std::lock_guard<std::mutex> guard(lock_);
        handler = writeHandler_;
    }
    if (handler)
        handler(name, value);
    else
        SetValue(name, value);
}

void TagStore::Update(const std::function<void(std::vector<Tag> &)> &f) {
    // f must not call methods that lock, though ListVersion is fine, nor add, remove or rename
    // tags, since index_ would not follow.
    std::lock_guard<std::mutex> guard(lock_);
    f(tags_);
}

void TagStore::SetValue(const QString &name, int32_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    const int i = find(name);
    if (i >= 0)
        tags_[static_cast<size_t>(i)].value = value;
}

int32_t TagStore::Value(const QString &name) const {
    std::lock_guard<std::mutex> guard(lock_);
    const int i = find(name);
    return i < 0 ? 0 : tags_[static_cast<size_t>(i)].value;
}

uint64_t TagStore::Positions(const QStringList &names, std::vector<int> &positions) const {
    std::lock_guard<std::mutex> guard(lock_);
    positions.resize(static_cast<size_t>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        positions[static_cast<size_t>(i)] = find(names.at(i));
    return listVersion_;
}

bool TagStore::ValuesAt(const std::vector<int> &positions, uint64_t version,
                        std::vector<int32_t> &values) const {
    std::lock_guard<std::mutex> guard(lock_);
    // Compared under the lock that guards list changes, so the positions hold for the whole read.
    if (version != listVersion_)
        return false;
    values.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        values[i] = positions[i] < 0 ? 0 : tags_[static_cast<size_t>(positions[i])].value;
    return true;
}
