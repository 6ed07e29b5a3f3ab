#ifndef KIV_SRC_SEARCH_SCAN_BUDGET_H
#define KIV_SRC_SEARCH_SCAN_BUDGET_H

#include <cstddef>

namespace KIV::detail {
// Internal linkage: the kernels that include this are compiled for different instruction sets,
// and no function of one may stand in for another's at link time.
namespace {

// A filter pays for itself while few windows pass it. Each window that passes spends `cost` from
// a budget that starts at kInitial and earns one for every `windowsPerCredit` windows looked at;
// an overdrawn budget stops the scan, and the caller goes on with another method, the last of
// which (the two-way search) costs the same on every text.
class ScanBudget {
public:
  ScanBudget(std::size_t from, std::size_t cost, std::size_t windowsPerCredit)
      : m_from(from), m_cost(cost), m_windowsPerCredit(windowsPerCredit) {}

  // For filters whose windows are compared whole: a comparison of a long pattern may run long.
  static ScanBudget forComparisons(std::size_t from, std::size_t m) {
    return ScanBudget(from, 1 + m / 256, 8);
  }

  // Charges for the window at `start`; true when the budget is overdrawn.
  bool spend(std::size_t start) {
    m_spent += m_cost;
    return m_spent > kInitial + (start - m_from) / m_windowsPerCredit;
  }

private:
  static constexpr std::size_t kInitial = 64;

  std::size_t m_from;
  std::size_t m_cost;
  std::size_t m_windowsPerCredit;
  std::size_t m_spent = 0;
};

}  // namespace
}  // namespace KIV::detail

#endif
