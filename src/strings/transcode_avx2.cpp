#include "strings/transcode.h"
#if KIV_STRINGS_X86_KERNELS
namespace KIV::detail {
const Transcoder kAvx2Transcoder = kSse2Transcoder;
}
#endif
