#pragma once

// Random order query answers, seeded, for comparing the reshaping against its literal form and
// for measuring it at scale.

#include "cores/network/responses/responses.h"

#include <cstdint>

namespace qzx {

struct OrderAnswerShape {
  std::uint32_t seed = 1;
  int lines = 100;              // top-level lines in all
  int tables = 4;
  int dishes = 4;               // few dishes make (table, dish) collisions frequent
  int linesPerOrderTime = 4;    // on average
  int cancelPercent = 20;       // lines that are cancel requests
  int comboPercent = 10;        // lines that are combos with parts
  int strayPercent = 10;        // lines whose orderTimeId names another call, no call, or nothing
  int otherTablePercent = 10;   // lines carrying another table than their call (or a renamed one, or none)
  int duplicatePercent = 5;     // lines that repeat an earlier line exactly
  int distinctTimes = 5;        // creation times drawn from this many minutes, so equal times recur
  bool oddFlags = true;         // ignore sent as false or true, positive cancel quantities, status-1 cancel lines
};

OrderTimeResponse makeOrderAnswer(const OrderAnswerShape& shape);

// A shape with every parameter drawn from the seed (small pools, many collisions).
OrderAnswerShape randomOrderAnswerShape(std::uint32_t seed);

// A restaurant-like answer of the given size: one table per twenty lines, thirty dishes, a few
// cancel requests, combos and stray lines, times spread over three hours.
OrderAnswerShape benchOrderAnswerShape(int lines, std::uint32_t seed = 7);

}  // namespace qzx
