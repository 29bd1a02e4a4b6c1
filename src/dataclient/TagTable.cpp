/*
 * Keeps tags in a sorted vector and finds them by binary search; lookups and insertions go through
 * lowerBound(), with one case-blind comparison deciding both order and equality.
 */
#include "dataclient/TagTable.h"

#include <algorithm>

namespace {
int compareNames(const QString &a, const QString &b) {
    return QString::compare(a, b, Qt::CaseInsensitive);
}
} // namespace

std::vector<std::unique_ptr<TTagRW>>::const_iterator
TTagTable::lowerBound(const QString &name) const {
    return std::lower_bound(tags_.begin(), tags_.end(), name,
                            [](const std::unique_ptr<TTagRW> &tag, const QString &n) {
                                return compareNames(tag->Name(), n) < 0;
                            });
}

TTagRW *TTagTable::Add(std::unique_ptr<TTagRW> tag) {
    if (!tag)
        return nullptr;
    // Taken before the move empties tag. If the name exists, say Pump1 when PUMP1 is added, the
    // old object is destroyed and pointers to it die; otherwise the indexes behind the new tag
    // shift up by one.
    TTagRW *added = tag.get();
    const auto at = lowerBound(tag->Name());
    const auto pos = tags_.begin() + (at - tags_.cbegin());
    if (pos != tags_.end() && compareNames((*pos)->Name(), tag->Name()) == 0)
        *pos = std::move(tag);
    else
        tags_.insert(pos, std::move(tag));
    return added;
}

int TTagTable::IndexOf(const QString &name) const {
    const auto at = lowerBound(name);
    if (at == tags_.end() || compareNames((*at)->Name(), name) != 0)
        return -1;
    return static_cast<int>(at - tags_.begin());
}

TTagRW *TTagTable::Find(const QString &name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : Items(i);
}

void TTagTable::RemoveDeleted() {
    // Leaves the rest in their order, which the binary search relies on.
    std::erase_if(tags_, [](const std::unique_ptr<TTagRW> &tag) {
        return tag->State() == TTag::StateDeleted;
    });
}
