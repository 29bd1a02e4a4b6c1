#pragma once

#include "reports/engine/TextTemplate.h"

#include "base/expr/ExprValue.h"

// One running aggregate: fed a value per row of its data band, reset where its scope starts.
namespace report {

class Aggregator {
  public:
    explicit Aggregator(Aggregate kind) : kind_(kind) {}

    void reset();
    // COUNT counts every row it is fed; the others skip empty values.
    void add(const expr::Value &v);
    // SUM and COUNT of no rows are 0, AVG, MIN and MAX of no values are empty.
    expr::Value result() const;

  private:
    Aggregate kind_;
    qint64 count_ = 0;
    double sum_ = 0;
    expr::Value extreme_;
};

} // namespace report
