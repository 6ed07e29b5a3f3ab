#ifndef KIV_SRC_DIAGNOSTICS_CANDIDATE_SCOPES_H
#define KIV_SRC_DIAGNOSTICS_CANDIDATE_SCOPES_H

#include <string>

namespace KIV::Diagnostics {

// Offers the scopes that a scope inherits from, nearest first, to found() until it answers true;
// returns whether one did. The name is cut before its last single ':', not at "::", so
// "a::b" gives "a::b", "a:", "a" and "". The empty name comes last and only once.
template <typename Found>
bool findInCandidateScopes(std::string scope, Found found) {
  for (;;) {
    if (found(scope)) return true;
    const std::string::size_type colon = scope.rfind(':');
    if (colon == std::string::npos) break;
    scope.erase(colon);
  }
  return !scope.empty() && found(std::string());
}

}  // namespace KIV::Diagnostics

#endif
