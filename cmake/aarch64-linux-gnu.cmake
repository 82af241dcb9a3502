# Cross-compiling for 64-bit ARM Linux (Raspberry Pi OS 64-bit) with Debian's
# cross compilers; the arm64 libraries come from this machine's multiarch
# folders (/usr/lib/aarch64-linux-gnu), installed as foo-dev:arm64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# With the architecture named, find_library and find_package look in the
# aarch64-linux-gnu folders and never take this machine's own libraries; so
# does pkg-config.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")

# Test programs run here under qemu-user (gtest_discover_tests and ctest
# start them through it).
find_program(TALLOMIR_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(TALLOMIR_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLOMIR_QEMU_AARCH64})
endif()
