#!/usr/bin/env bash
# `make test-arm64`: the panel and the simulator cross-built for arm64, then
# run here under qemu-user: the unit tests (and their sanitizer build), the
# firmware's tests on the arm64 emulated board, the start-up, Pole against the simulator and the picture in Xvfb, the
# link check against the simulator, and the
# arm64 .deb installed with apt into a bare arm64 Debian 13 root. Each step
# says how long it took.
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
build=$top/build-arm64
cd "$top"

# The system tests that run under qemu-user: the program starts, draws its
# picture, and talks to the simulator (also arm64) on its pseudo-terminal;
# the link check passes the simulator.
system_tests=(
  startupTest
  pictureTest
  commandsTest.Commands.test_pole_send_and_the_queue_that_nothing_clears
  linkcheckTest.Controllers.test_the_simulator_passes_every_check
)

times=()
step() { # name command...
  local name=$1 start=$SECONDS
  shift
  echo "test-arm64: $name"
  "$@"
  times+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
}

unit_tests() {
  (cd "$build" && ctest -L 'unit|board' -j 2 --output-on-failure)
}

system_tests() {
  (cd "$top/tests/system" &&
    TALLOMIR_BUILD=$build PYTHONDONTWRITEBYTECODE=1 \
      XDG_RUNTIME_DIR=$build/tests/system/runtime \
      python3 -m unittest -v "${system_tests[@]}")
}

package_in_bare_root() {
  local deb
  make package ARCH=arm64
  deb=$(ls -t "$build"/tallomir_*_arm64.deb | head -n 1)
  tools/checkArm64Deb.sh "$deb" trixie
}

start=$SECONDS
step "cross-build (make arm64)" make arm64 \
  ARM_OPTIONS="-DBUILD_TESTING=ON -DTALLOMIR_FIRMWARE=ON -DTALLOMIR_BOARD=ON"
step "unit and board tests under qemu-user" unit_tests
step "system tests under qemu-user in Xvfb" system_tests
step "make package ARCH=arm64, installed in a bare arm64 Debian 13 root" package_in_bare_root
echo "test-arm64: all steps passed in $((SECONDS - start)) s:"
printf 'test-arm64: %s\n' "${times[@]}"
