# Warnings for every target of the project; the library, its tests and tools build clean with them.
add_compile_options(-Wall -Wextra)

# Sanitizer builds: KIV_SANITIZE is a comma list handed to -fsanitize (address,undefined ...).
set(KIV_SANITIZE "" CACHE STRING "Sanitizers to build with, as for -fsanitize=")
if(KIV_SANITIZE)
  add_compile_options(-fsanitize=${KIV_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KIV_SANITIZE})
endif()

# Fuzzing builds instrument every target for libFuzzer's coverage; only the fuzz programs link
# libFuzzer's own main.
if(KIV_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# Sources whose floating-point results must agree bit for bit on every build call this, so that
# no compiler forms fused multiply-adds from them.
function(kiv_strict_floating_point)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY kiv_core PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
endfunction()
