# The two commands a newcomer needs: `make run` and `make test`. Each goal
# installs only what it needs: `make` and `make run` the compiler and the
# libraries, `make test` the test tools too, `make bench` Google Benchmark,
# `make firmware` the AVR toolchain alone.
BUILD := build
AVR_BUILD := build-avr
WIN_BUILD := build-win
ARM_BUILD := build-arm64
JOBS := $(shell nproc)
PREFIX ?= /usr/local
MAKEFLAGS += --no-print-directory

# cmake's configure step with extra options; the build keeps options it was
# given before (a `make` after `make test` builds the tests too).
configure = cmake -S . -B $(BUILD) -DCMAKE_PREFIX_PATH=$(CURDIR)/.deps $(1) >/dev/null
compile = cmake --build $(BUILD) -j $(JOBS)

.PHONY: all deps build run test bench install package clean windows test-windows \
	firmware flash run-board arm64 test-arm64 check-arm

all: build

deps:
	@tools/setup.sh build

build: deps
	$(chooseArm)
	@$(call configure)
	@$(compile)

# PORT=/dev/ttyACM0: the panel with COM5 on a real arm's controller instead.
# Only as given to make: a PORT in the environment (a web server's, say)
# leaves the simulator in place.
run: build
	@tools/runWithArm.sh $(if $(filter command line,$(origin PORT)),--port $(PORT))

# The arm's firmware: build-avr/tallomir-arm.hex (and .elf) for an ATmega328P
# at 16 MHz, with the arm of firmware/config/armConfig.h or of ARM_CONFIG=yourArm.h.
# The choice is kept in build-avr: every later goal that builds the firmware
# builds that arm, until another is named or ARM_CONFIG=default. Each build
# prints the arm's line. FORGET_POSE=1 makes a build that trusts no pose
# remembered before it.
firmware:
	@tools/setup.sh firmware
	@cmake -S firmware -B $(AVR_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/avr-gcc.cmake \
		$(armChoice) $(if $(FORGET_POSE),-DPOSE_MEMORY_STAMP=$(shell date +%s)) >/dev/null
	@cmake --build $(AVR_BUILD)
	@cmake -DELF=$(AVR_BUILD)/tallomir-arm.elf -P cmake/firmwareSize.cmake

armChoice = $(if $(ARM_CONFIG),-DARM_CONFIG=$(if $(filter default,$(ARM_CONFIG)),default,$(abspath $(ARM_CONFIG))))
# ARM_CONFIG given to another goal that builds the firmware: chosen as above
# before it builds.
chooseArm = $(if $(ARM_CONFIG),@$(MAKE) firmware)

# Writes that .hex to a Uno's flash through its bootloader: PORT=/dev/ttyACM0.
# A Nano with the old bootloader talks at 57600: FLASH_BAUD=57600. The arm's
# line is printed before anything is written.
FLASH_BAUD ?= 115200
AVRDUDE ?= avrdude
flash:
	@[ -n "$(PORT)" ] || { echo "make flash: say which port, e.g. make flash PORT=/dev/ttyACM0" >&2; exit 2; }
	@$(MAKE) firmware
	@[ "$(AVRDUDE)" != avrdude ] || tools/setup.sh flash
	$(AVRDUDE) -p atmega328p -c arduino -P $(PORT) -b $(FLASH_BAUD) -D \
		-U flash:w:$(AVR_BUILD)/tallomir-arm.hex:i

# Checks the controller on a serial port against the panel's wire protocol,
# moving the arm a little about a safe pose:
# PORT=/dev/ttyACM0 AROUND="90 90 90 120", and SPAN=, SPEED=, BEYOND=JOINT=VALUE.
check-arm: build
	@[ -n "$(PORT)" ] && [ -n "$(AROUND)" ] || { echo "make check-arm: say which port and a \
	safe pose, e.g. make check-arm PORT=/dev/ttyACM0 AROUND=\"90 90 90 120\"" >&2; exit 2; }
	@$(BUILD)/tallomir-linkcheck $(PORT) --around "$(AROUND)" $(if $(SPAN),--span $(SPAN)) \
		$(if $(SPEED),--speed $(SPEED)) $(if $(BEYOND),--beyond $(BEYOND))

# The panel wired to the firmware on an emulated board, with the arm's view;
# the terminal shows the board's motions, one line each.
run-board:
	@tools/setup.sh board
	$(chooseArm)
	@$(call configure,-DTALLOMIR_BOARD=ON)
	@$(compile)
	@tools/runWithArm.sh --board

test:
	@tools/setup.sh test
	$(chooseArm)
	@$(call configure,-DBUILD_TESTING=ON -DTALLOMIR_FIRMWARE=ON -DTALLOMIR_BOARD=ON)
	@$(compile)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Speed figures, printed as ratios against their floors; not part of `make test`.
bench:
	@tools/setup.sh bench
	@$(call configure,-DTALLOMIR_BENCHMARKS=ON -DTALLOMIR_BOARD=ON)
	@$(compile)
	@$(BUILD)/bench/firmwareFigures
	@cmake -DELF=$(AVR_BUILD)/tallomir-arm.elf -P cmake/firmwareSize.cmake
	@$(BUILD)/bench/serialLatency
	@$(BUILD)/bench/fileStore
	@$(BUILD)/bench/playbackPace
	@TALLOMIR_BUILD=$(CURDIR)/$(BUILD) PYTHONDONTWRITEBYTECODE=1 python3 bench/panelCpu.py

# The panel, the simulator and the menu entry under $(PREFIX).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same, its dependencies computed by dpkg-shlibdeps;
# with ARCH=arm64 the cross-built one, build-arm64/tallomir_VERSION_arm64.deb.
ifeq ($(ARCH),arm64)
package:
	@$(MAKE) arm64 ARM_OPTIONS=-DTALLOMIR_FIRMWARE=ON
	@cd $(ARM_BUILD) && cpack -G DEB
else
package: build
	@tools/setup.sh package
	$(chooseArm)
	@$(call configure,-DTALLOMIR_FIRMWARE=ON)
	@$(compile)
	@cd $(BUILD) && cpack -G DEB
endif

# tallomir.exe cross-built with mingw-w64, and build-win/tallomir-windows.zip;
# its tests run it under Wine against the Linux simulator.
WIN_TESTING ?= OFF
windows:
	@tools/setupWindows.sh
	@cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
		-DCMAKE_PREFIX_PATH=$(CURDIR)/.deps-win -DBUILD_TESTING=$(WIN_TESTING) >/dev/null
	@cmake --build $(WIN_BUILD) -j $(JOBS)

# The close-button test's helper is built here, so that this goal needs no
# earlier `make test`.
test-windows: build
	@$(MAKE) windows WIN_TESTING=ON
	@cc -O2 -o $(WIN_BUILD)/wmclose tests/system/wmClose.c -lX11
	@TALLOMIR_WMCLOSE=$(CURDIR)/$(WIN_BUILD)/wmclose tests/windows/run.sh

# The panel and the simulator (with the tests: the emulated board too)
# cross-built for arm64 (Raspberry Pi OS 64-bit) into build-arm64; its tests
# run them here under qemu-user: the unit and board tests, start-up, Pole and
# the picture in Xvfb, and the .deb installed in a bare arm64 Debian 13 root.
arm64:
	@tools/setup.sh arm64
	@cmake -S . -B $(ARM_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake \
		-DCMAKE_PREFIX_PATH=$(CURDIR)/.deps-arm64 $(ARM_OPTIONS) >/dev/null
	@cmake --build $(ARM_BUILD) -j $(JOBS)

test-arm64:
	@tests/arm64/run.sh

clean:
	rm -rf $(BUILD) $(WIN_BUILD) $(AVR_BUILD) $(ARM_BUILD)
