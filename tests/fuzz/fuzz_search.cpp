// boyerMoore, Scanner and IncrementalScanner (the text cut into chunks of lengths that the input
// decides: empty, shorter than the pattern, long) against std::string_view::find on the same bytes,
// with each kernel set that this build and processor hold forced in turn.
#include <kiv/search_algorithms.h>

#include "simd/cpu_features.h"
#include "simd/skipped_levels.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace KIV::SearchAlgorithms;
using KIV::detail::SimdLevel;

struct Input {
  std::string pattern;
  std::string text;
  std::uint32_t seed;
};

// Byte 0 is the seed, byte 1 gives a pattern length of 0 to 31, capped by the bytes left, and the
// rest is the text. With size 5 and data[1] = 40, 40 % 32 = 8 is capped to 3, which leaves the
// text empty.
Input split(const std::uint8_t* data, std::size_t size) {
  Input in{};
  if (size < 2) return in;
  in.seed = data[0];
  const std::size_t m = std::min<std::size_t>(data[1] % 32, size - 2);
  in.pattern.assign(reinterpret_cast<const char*>(data + 2), m);
  in.text.assign(reinterpret_cast<const char*>(data + 2 + m), size - 2 - m);
  return in;
}

// Advances state on each call, wrapping modulo 2^32, so one seed repeats the same cuts. Case 1
// gives 0 to m - 2 bytes, less than a pattern, or 1 when m is below 2; case 2 gives 1 to 8, and
// the default 0 to 4095.
std::size_t nextChunk(std::uint32_t& state, std::size_t m) {
  state = state * 1103515245u + 12345u;
  switch ((state >> 16) % 4) {
    case 0:
      return 0;
    case 1:
      return m > 1 ? (state >> 8) % (m - 1) : 1;
    case 2:
      return (state >> 8) % 8 + 1;
    default:
      return (state >> 8) % 4096;
  }
}

void checkIncremental(const Input& in, std::size_t expected) {
  IncrementalScanner stream(in.pattern);
  std::uint32_t state = in.seed;
  std::size_t position = 1;
  bool found = false;
  // The <= lets an empty text be searched once, which an empty pattern needs to be found at 0. An
  // empty chunk leaves offset alone, and the break ends the loop once the text is used up.
  for (std::size_t offset = 0; !found && offset <= in.text.size();) {
    const std::size_t n = std::min(nextChunk(state, in.pattern.size()), in.text.size() - offset);
    found = stream.search(in.text.data() + offset, n, position);
    offset += n;
    if (offset == in.text.size() && !found) break;
  }
  if (found != (expected != std::string_view::npos) || (found && position != expected))
    __builtin_trap();
  if (found) {
    // The copy must carry the found state and its position, while reset must let the original
    // search the whole text afresh.
    IncrementalScanner copy(stream);
    std::size_t again = 0;
    if (!copy.search("", 0, again) || again != expected) __builtin_trap();  // a find stays found
    stream.reset();
    if (stream.search(in.text, again) != true || again != expected) __builtin_trap();
  }
}

void checkAll(const Input& in, std::size_t expected) {
  const bool exists = expected != std::string_view::npos;

  std::size_t position = 1;
  const bool oneShot =
      boyerMoore(in.pattern.data(), in.pattern.size(), in.text.data(), in.text.size(), position);
  if (oneShot != exists || position != (exists ? expected : 0)) __builtin_trap();

  Scanner scanner(in.pattern);
  position = 1;
  if (scanner.search(in.text, position) != exists || position != (exists ? expected : 0))
    __builtin_trap();

  // The same scanner once a long text has made it build its tables, which short texts do not.
  static const std::string kLongText(std::size_t{64} << 10, '\0');
  (void)scanner.search(kLongText, position);
  position = 1;
  if (scanner.search(in.text, position) != exists || position != (exists ? expected : 0))
    __builtin_trap();

  checkIncremental(in, expected);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KIV::Test::reportSkippedLevels();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input in = split(data, size);
  const std::size_t expected = std::string_view(in.text).find(in.pattern);
  for (const SimdLevel level : KIV::detail::runningSimdLevels()) {
    KIV::detail::forceSimdLevel(level);
    checkAll(in, expected);
  }
  KIV::detail::forceSimdLevel(KIV::detail::supportedSimdLevel());
  return 0;
}
