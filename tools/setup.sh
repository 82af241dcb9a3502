#!/usr/bin/env bash
# Installs what a goal needs, once: `build` (the default: the panel and the
# simulator), `test`, `bench`, `package`, `firmware` (the AVR toolchain alone),
# `flash`, or `arm64` (the cross-build and its tests under qemu-user, set up by
# tools/setupArm64.sh). Missing Debian packages come from apt; GLFW 3.4 and
# raylib 6 are taken from the system when CMake finds them there, or from the
# release's own packages when new enough, and otherwise built from Debian's
# source packages into a private prefix (.deps/). The versions used are
# printed and kept in .deps/versions.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
prefix="$top/.deps"
purpose=${1:-build}

# Building and running the panel and the simulator, and building raylib;
# Python runs `make run`'s console view.
build_packages=(
  g++ make cmake pkg-config xz-utils ca-certificates
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxi-dev libxext-dev
  libgl-dev libgl1-mesa-dri python3
)
# The unit tests (and their sanitizer build), the fuzzer, the system tests and
# the protocol's build for the AVR; clang's runtime package is named after its
# version and found below.
test_packages=(libgtest-dev libgmock-dev clang python3 xvfb xdotool imagemagick gcc-avr avr-libc)
# The benchmarks; the panel's CPU figure runs it in Xvfb like the system tests.
bench_packages=(libbenchmark-dev python3 xvfb xdotool imagemagick)
# `make package`: dpkg-shlibdeps finds the package's dependencies, file tells
# it which files are programs.
package_packages=(dpkg-dev file)
# `make firmware`: the arm's firmware for the ATmega328P, and nothing else.
firmware_packages=(make cmake gcc-avr binutils-avr avr-libc)
# The emulated board (simavr, whose pkg-config file also asks for libelf)
# that the tests and `make run-board` run the firmware on.
board_packages=(libsimavr-dev libelf-dev pkg-config)
# `make flash`: the Uno's bootloader spoken to by avrdude.
flash_packages=(avrdude)
# Commands that stand for the test tools on a machine without dpkg.
test_commands=(clang++ python3 Xvfb xdotool convert)

[ "$purpose" != arm64 ] || exec "$top/tools/setupArm64.sh"

# The panel draws lines, rectangles, circles and text, and the simulator's
# view lights its arm with shaders of GLSL 1.20: raylib is built for OpenGL
# 2.1, which older laptops, virtual machines and the Raspberry Pi all offer.
gl_level=2.1

tag=setup
source "$top/tools/setupCommon.sh"

case $purpose in
  build) wanted=("${build_packages[@]}") ;;
  test)
    wanted=("${build_packages[@]}" "${test_packages[@]}" "${firmware_packages[@]}"
      "${board_packages[@]}")
    ;;
  bench)
    wanted=("${build_packages[@]}" "${bench_packages[@]}" "${firmware_packages[@]}"
      "${board_packages[@]}")
    ;;
  package) wanted=("${build_packages[@]}" "${package_packages[@]}" "${firmware_packages[@]}") ;;
  board) wanted=("${build_packages[@]}" "${firmware_packages[@]}" "${board_packages[@]}") ;;
  firmware) wanted=("${firmware_packages[@]}") ;;
  flash) wanted=("${firmware_packages[@]}" "${flash_packages[@]}") ;;
  *)
    echo "usage: tools/setup.sh [build|test|bench|package|board|firmware|flash|arm64]" >&2
    exit 2
    ;;
esac

# Another distribution: nothing to install with, so only check that the
# libraries and the test commands are there.
without_apt() {
  local found c
  found=$(cmake_finds)
  grep -q '^raylib ' <<<"$found" && grep -q '^glfw3 ' <<<"$found" ||
    explain_needs "this machine has no apt and CMake finds no raylib 6 and GLFW 3.4"
  raylib_serves_gl21 ||
    explain_needs "this machine has no apt and the raylib CMake finds is not built for OpenGL 2.1"
  if [ "$purpose" = test ] || [ "$purpose" = bench ]; then
    for c in "${test_commands[@]}"; do
      command -v "$c" >/dev/null || explain_needs "this machine has no apt and no $c"
    done
  fi
  echo "$tag: no apt here; using what CMake finds: $(tr '\n' ' ' <<<"$found")"
}

# The sanitizer and libFuzzer runtime of the installed clang: its package
# carries clang's major version in its name.
install_clang_runtime() {
  local major runtime
  major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n 1)
  runtime=libclang-rt-$major-dev
  [ -z "$(missing_packages "$runtime")" ] && return 0
  apt_update_once
  [ -n "$(candidate_version "$runtime")" ] || {
    echo "$tag: clang $major is installed but apt offers no $runtime (its sanitizer and fuzzer runtime)" >&2
    exit 1
  }
  install_missing_packages "$runtime"
}

glfw_from=""
raylib_from=""

# Decides where GLFW and raylib come from; what is left to build is built by
# build_libraries.
choose_libraries() {
  local found v
  found=$(cmake_finds)
  v=$(awk '$1=="glfw3" {print $2}' <<<"$found")
  if [ -z "$v" ]; then
    apt_update_once
    v=$(candidate_version libglfw3-dev)
    if [ -n "$v" ] && version_at_least "$(upstream_version "$v")" 3.4; then
      install_missing_packages libglfw3-dev
      glfw_from="GLFW $(upstream_version "$v"): the release's package libglfw3-dev $v"
    fi
  else
    glfw_from="GLFW $v: found by CMake"
  fi
  v=$(awk '$1=="raylib" {print $2}' <<<"$found")
  [ -n "$v" ] || return 0
  if raylib_serves_gl21; then
    raylib_from="raylib $v: found by CMake, built for OpenGL 2.1"
  else
    echo "$tag: the raylib $v CMake finds is not built for OpenGL 2.1 (the panel's level); building our own"
  fi
}

# Whether the raylib CMake finds draws with OpenGL 2.1: raylib fixes its
# level when it is built, and rlGetVersion says which without a window.
raylib_serves_gl21() {
  local probe level
  probe=$(mktemp -d)
  cat >"$probe/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(probe C)
find_package(raylib 6.0 REQUIRED)
find_package(glfw3 3.4 QUIET)
find_package(OpenGL REQUIRED)
add_executable(level level.c)
# A static raylib leaves GLFW and OpenGL to the program, as ours does.
target_link_libraries(level PRIVATE raylib $<TARGET_NAME_IF_EXISTS:glfw> OpenGL::GL
    ${CMAKE_DL_LIBS} m pthread)
EOF
  cat >"$probe/level.c" <<'EOF'
#include <stdio.h>
#include "rlgl.h"
int main(void) {
    printf("%s\n", rlGetVersion() == RL_OPENGL_21 ? "2.1" : "other");
    return 0;
}
EOF
  level=$({ cmake -S "$probe" -B "$probe/build" && cmake --build "$probe/build"; } >/dev/null 2>&1 &&
    "$probe/build/level" 2>/dev/null || true)
  rm -rf "$probe"
  [ "$level" = 2.1 ]
}

build_glfw() {
  local v
  v=$(fetch_glfw)
  cmake -S "$work/glfw/src" -B "$work/glfw/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DGLFW_BUILD_WAYLAND=OFF -DGLFW_BUILD_X11=ON \
    -DBUILD_SHARED_LIBS=OFF -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF \
    -DGLFW_BUILD_DOCS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON >/dev/null
  cmake --build "$work/glfw/build" -j "$(nproc)" >/dev/null
  cmake --install "$work/glfw/build" >/dev/null
  glfw_from="GLFW ${v% *}: built from the source package glfw3 ${v#* } into .deps"
}

build_raylib() {
  local v
  v=$(fetch_raylib)
  cmake -S "$work/raylib/src" -B "$work/raylib/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DPLATFORM=Desktop -DOPENGL_VERSION="$gl_level" -DUSE_EXTERNAL_GLFW=ON \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_EXAMPLES=OFF >/dev/null
  cmake --build "$work/raylib/build" -j "$(nproc)" >/dev/null
  cmake --install "$work/raylib/build" >/dev/null
  raylib_from="raylib ${v% *}: built from the source package raylib ${v#* } into .deps, for OpenGL $gl_level"
}

build_libraries() {
  choose_libraries
  [ -n "$glfw_from" ] || build_glfw
  [ -n "$raylib_from" ] || build_raylib
  {
    echo "system: $(. /etc/os-release && echo "${PRETTY_NAME:-$ID}")"
    echo "$glfw_from"
    echo "$raylib_from"
  } >"$prefix/versions"
  sed "s/^/$tag: /" "$prefix/versions"
}

# The firmware's goals need no raylib: only the AVR tools.
avr_only() {
  [ "$purpose" = firmware ] || [ "$purpose" = flash ]
}

if ! command -v apt-get >/dev/null || ! command -v dpkg >/dev/null; then
  if avr_only; then
    command -v avr-g++ >/dev/null && command -v avr-objcopy >/dev/null ||
      explain_needs "this machine has no apt and no avr-g++ (gcc-avr, binutils-avr, avr-libc)"
    exit 0
  fi
  without_apt
  exit 0
fi
install_missing_packages "${wanted[@]}"
! avr_only || exit 0
[ "$purpose" != test ] || install_clang_runtime
build_prefix_once build_libraries "OpenGL $gl_level"
