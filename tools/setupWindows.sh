#!/usr/bin/env bash
# Installs what the Windows build and its tests under Wine need, once: the
# mingw-w64 cross compilers and Wine when missing, then GLFW 3.4 (Win32
# backend) and raylib 6 cross-built from the same Debian source packages as
# the Linux build into a second private prefix (.deps-win/).
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
prefix="$top/.deps-win"
toolchain="$top/cmake/mingw-w64.cmake"

# wine64 alone has no launcher scripts (wine, wineboot); Xvfb, xdotool and
# ImageMagick come with the Linux setup, but the Wine tests need them too.
# The zip carries the arm's firmware, built with the AVR toolchain.
packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  gcc-avr binutils-avr avr-libc
  wine wine64 cmake make xz-utils ca-certificates
  xvfb xdotool imagemagick python3
)

# raylib's level, as on Linux: Intel HD 3000-class graphics and many virtual
# machines offer Windows no more than OpenGL 2.1.
gl_level=2.1

tag=setupWindows
source "$top/tools/setupCommon.sh"

build_glfw() {
  local v
  v=$(fetch_glfw)
  # With both Unix backends off GLFW builds its Win32 one.
  cross_build "$work/glfw/src" "$work/glfw/build" \
    -DGLFW_BUILD_WAYLAND=OFF -DGLFW_BUILD_X11=OFF -DBUILD_SHARED_LIBS=OFF \
    -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
  echo "setupWindows: GLFW ${v% *} (source package glfw3 ${v#* }) cross-built"
}

build_raylib() {
  local v
  v=$(fetch_raylib)
  cross_build "$work/raylib/src" "$work/raylib/build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DPLATFORM=Desktop -DOPENGL_VERSION="$gl_level" -DUSE_EXTERNAL_GLFW=ON \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_EXAMPLES=OFF
  echo "setupWindows: raylib ${v% *} (source package raylib ${v#* }) cross-built for OpenGL $gl_level"
}

build_libraries() {
  build_glfw
  build_raylib
}

install_missing_packages "${packages[@]}"
build_prefix_once build_libraries "OpenGL $gl_level"
