#pragma once

#include "dataclient/Tags.h"

#include <memory>
#include <vector>

// The tags of one client, owned and kept sorted by name without regard to letter case.
class TTagTable {
  public:
    // Replaces a tag of the same name in its place, else inserts in name order. A null tag is
    // ignored and gives nullptr.
    TTagRW *Add(std::unique_ptr<TTagRW> tag);
    int IndexOf(const QString &name) const;
    TTagRW *Find(const QString &name) const;
    TTagRW *Items(int i) const { return tags_[static_cast<size_t>(i)].get(); }
    int Count() const { return static_cast<int>(tags_.size()); }
    void RemoveDeleted();
    void Clear() { tags_.clear(); }

  private:
    // First position whose name is not below the given one.
    std::vector<std::unique_ptr<TTagRW>>::const_iterator lowerBound(const QString &name) const;

    std::vector<std::unique_ptr<TTagRW>> tags_;
};
