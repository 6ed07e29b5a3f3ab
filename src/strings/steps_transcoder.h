#ifndef KIV_SRC_STRINGS_STEPS_TRANSCODER_H
#define KIV_SRC_STRINGS_STEPS_TRANSCODER_H

// The transcoder of a level whose kernels are the steps written once over its register operations
// (vector_steps.h) and nothing of its own: runs of ASCII and UTF-16 blocks a vector at a time,
// other UTF-8 and the UTF-16 of four-byte code points one character at a time, no one-pass
// decoder. Included by each such level's file, which compiles it for its instruction set:
//   const Transcoder kNeonTranscoder = StepsTranscoder<NeonOps>::kKernels;

#include "strings/scalar_steps.h"
#include "strings/transcode.h"
#include "strings/vector_steps.h"

#include <cstddef>

namespace KIV::detail {
// Internal linkage: each level's file instantiates this for its own instruction set.
namespace {

template <class Ops>
class StepsTranscoder : VectorSteps<Ops> {
  using Steps = VectorSteps<Ops>;

  using Steps::copyBMPUnits;
  using Steps::copyLatin1;
  using Steps::decodeUTF16To4;
  using Steps::decodeUTF8;
  using Steps::narrowLatin1Units;
  using Steps::scanUTF16;
  using Steps::scanUTF8;
  using Steps::widenTo2;

  template <class Element>
  static void encodeUTF8(const Element* codePoints, size_t count, char* text, size_t size) {
    Steps::template encodeUTF8<typename Steps::NoRuns>(codePoints, count, text, size);
  }

  static size_t encodeUTF16From4(const uint32_t* codePoints, size_t count, WideChar* units,
                                 size_t) {
    return encodeUTF16Units(codePoints, count, units);
  }

  // The scan and the decoder, two passes, serve instead.
  static constexpr std::nullptr_t decodeUTF8InOnePass = nullptr;

public:
  static constexpr Transcoder kKernels = {
#define KIV_TRANSCODER_KERNEL KIV_TRANSCODER_TABLE_ENTRY
#include "strings/transcoders.def"
#undef KIV_TRANSCODER_KERNEL
  };
};

}  // namespace
}  // namespace KIV::detail

#endif
