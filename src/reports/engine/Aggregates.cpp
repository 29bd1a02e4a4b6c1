/*
 * Keeps a count, a sum and an extreme value for one aggregate kind. Values come in through add,
 * and result reads the total without changing it, so feeding can go on afterwards. The kind is
 * fixed at construction and outlasts reset.
 */
#include "reports/engine/Aggregates.h"

namespace report {

void Aggregator::reset() {
    count_ = 0;
    sum_ = 0;
    extreme_ = {};
}

void Aggregator::add(const expr::Value &v) {
    if (kind_ == Aggregate::Count) {
        ++count_;
        return;
    }
    if (v.isEmpty())
        return;
    ++count_;
    if (kind_ == Aggregate::Sum || kind_ == Aggregate::Avg) {
        sum_ += v.toNumber();
        return;
    }
    if (extreme_.isEmpty()) {
        extreme_ = v;
        return;
    }
    // If either value is text, both are compared as text, where "10" comes before "9"; otherwise
    // they are compared as numbers.
    const bool less = v.isText() || extreme_.isText() ? v.toText() < extreme_.toText()
                                                      : v.toNumber() < extreme_.toNumber();
    const bool greater = v.isText() || extreme_.isText() ? extreme_.toText() < v.toText()
                                                         : extreme_.toNumber() < v.toNumber();
    if ((kind_ == Aggregate::Min && less) || (kind_ == Aggregate::Max && greater))
        extreme_ = v;
}

expr::Value Aggregator::result() const {
    switch (kind_) {
    case Aggregate::Sum:
        return expr::Value::number(sum_);
    case Aggregate::Count:
        return expr::Value::number(double(count_));
    case Aggregate::Avg:
        return count_ ? expr::Value::number(sum_ / double(count_)) : expr::Value();
    case Aggregate::Min:
    case Aggregate::Max:
        return extreme_;
    }
    return {};
}

} // namespace report
