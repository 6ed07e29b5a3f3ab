#ifndef KIV_SRC_SIMD_FEATURES_H
#define KIV_SRC_SIMD_FEATURES_H

// Which instruction-set families this build holds kernels for. The decision is made once, in
// cmake/KivSimd.cmake (from KIV_SIMD, the target processor and the compiler, whose intrinsics and
// builtins the kernels use), and reaches every file compiled against a component as these two
// definitions; code tests only them.
//   KIV_SIMD_X86   SSE2, AVX2 and AVX-512 kernels (x86-64, GCC or clang)
//   KIV_SIMD_NEON  NEON kernels (AArch64, GCC or clang)
#if !defined(KIV_SIMD_X86) || !defined(KIV_SIMD_NEON)
#error "KIV_SIMD_X86 and KIV_SIMD_NEON come from the build (cmake/KivSimd.cmake)"
#endif

#endif
