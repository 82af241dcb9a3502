#!/usr/bin/env bash
# Installs what the arm64 (Raspberry Pi OS 64-bit) build and its tests on
# this machine need, once: Debian's cross compilers for arm64, the arm64
# development packages through multiarch (dpkg --add-architecture arm64),
# qemu-user with binfmt_misc so that arm64 programs run here as they are,
# and debootstrap for the bare arm64 root; then GLFW 3.4 and raylib 6
# cross-built from the same Debian source packages as the other builds into
# a private prefix (.deps-arm64/).
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
prefix="$top/.deps-arm64"
toolchain="$top/cmake/aarch64-linux-gnu.cmake"

# The cross compilers and the host's tools: CMake, the system tests' X
# server, pointer and screenshots, dpkg-shlibdeps for the package, qemu-user
# for running what was built, and the AVR toolchain for the firmware that the
# package carries and the emulated board runs. qemu-user-static's binfmt entries
# are marked to open the interpreter up front, so arm64 programs also start
# inside the tests' private mount namespaces and in a bare arm64 root.
host_packages=(
  crossbuild-essential-arm64 cmake make pkg-config xz-utils ca-certificates
  qemu-user-static binfmt-support debootstrap dpkg-dev file
  python3 xvfb xdotool imagemagick gcc-avr binutils-avr avr-libc
)
# The libraries the build links (GLFW's X11 backend, OpenGL; simavr for the
# emulated board), GoogleTest and the sanitizers' runtime for the unit tests,
# and Mesa's software renderer for the system tests.
arm64_packages=(
  libx11-dev:arm64 libxrandr-dev:arm64 libxinerama-dev:arm64 libxcursor-dev:arm64
  libxi-dev:arm64 libxext-dev:arm64 libgl-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64 libasan8:arm64 libubsan1:arm64
  libsimavr-dev:arm64 libelf-dev:arm64
  libgl1-mesa-dri:arm64 libglx-mesa0:arm64
)
# raylib's graphics level, as in the other builds (tools/setup.sh).
gl_level=2.1

tag=setupArm64
source "$top/tools/setupCommon.sh"

command -v dpkg >/dev/null && command -v apt-get >/dev/null ||
  explain_needs "the arm64 build is set up with Debian's multiarch, and this machine has no dpkg and apt"

add_arm64_architecture() {
  dpkg --print-foreign-architectures | grep -qx arm64 && return 0
  may_install || explain_needs "arm64 is no architecture of dpkg's here and there is no right to add it (root or sudo)"
  echo "$tag: adding arm64 to dpkg's architectures"
  as_root dpkg --add-architecture arm64
  # The package lists read before know no arm64 packages.
  apt_updated=""
}

build_libraries() {
  local glfw raylib
  glfw=$(fetch_glfw)
  cross_build "$work/glfw/src" "$work/glfw/build" \
    -DGLFW_BUILD_WAYLAND=OFF -DGLFW_BUILD_X11=ON -DBUILD_SHARED_LIBS=OFF \
    -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  raylib=$(fetch_raylib)
  cross_build "$work/raylib/src" "$work/raylib/build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DPLATFORM=Desktop -DOPENGL_VERSION="$gl_level" -DUSE_EXTERNAL_GLFW=ON \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_EXAMPLES=OFF
  {
    echo "cross-built for arm64 on: $(. /etc/os-release && echo "${PRETTY_NAME:-$ID}")"
    echo "GLFW ${glfw% *}: built from the source package glfw3 ${glfw#* } into .deps-arm64"
    echo "raylib ${raylib% *}: built from the source package raylib ${raylib#* } into .deps-arm64, for OpenGL $gl_level"
  } >"$prefix/versions"
  sed "s/^/$tag: /" "$prefix/versions"
}

install_missing_packages "${host_packages[@]}"
add_arm64_architecture
install_missing_packages "${arm64_packages[@]}"
enable_qemu_binfmt aarch64
build_prefix_once build_libraries "OpenGL $gl_level"
