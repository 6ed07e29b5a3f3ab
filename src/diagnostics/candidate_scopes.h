#ifndef KIV_SRC_DIAGNOSTICS_CANDIDATE_SCOPES_H
#define KIV_SRC_DIAGNOSTICS_CANDIDATE_SCOPES_H

#include <string_view>

namespace KIV::detail {

// Offers the scopes that a scope inherits from, nearest first, to found() until it answers true;
// returns whether one did. The name is cut before its last single ':', not at "::", so
// "a::b" gives "a::b", "a:", "a" and "". The empty name comes last and only once.
template <typename Found>
bool findInCandidateScopes(std::string_view scope, Found found) {
  for (;;) {
    if (found(scope)) return true;
    const std::string_view::size_type colon = scope.rfind(':');
    if (colon == std::string_view::npos) break;
    scope = scope.substr(0, colon);
  }
  return !scope.empty() && found(std::string_view());
}

}  // namespace KIV::detail

#endif
