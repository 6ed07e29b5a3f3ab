// The plain C++ model of the register operations means what every level's operations mean, at
// the widths of the levels and at 64 bytes, where the kernels are run on it (model_ops.h).
#include "simd/model_ops.h"
#include "simd/ops_checks.h"

namespace {

TEST(RegisterOperations, ModelOfEachWidth) {
  KIV::Test::checkRegisterOperations<KIV::Test::ModelOps<16>>();
  KIV::Test::checkRegisterOperations<KIV::Test::ModelOps<32>>();
  KIV::Test::checkRegisterOperations<KIV::Test::ModelOps<64>>();
}

}  // namespace
