# Cross build for Linux on 64-bit Arm (Debian's g++-aarch64-linux-gnu); programs of the build run
# under qemu-user with the cross C library's folder as their root for the loader and libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KIV_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${KIV_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KIV_CROSS_TRIPLE}-g++)
set(KIV_CROSS_SYSROOT /usr/${KIV_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${KIV_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(KIV_QEMU_AARCH64 qemu-aarch64)
if(KIV_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KIV_QEMU_AARCH64} -L ${KIV_CROSS_SYSROOT})
endif()
