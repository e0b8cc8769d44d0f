# SPDX-License-Identifier: MIT
# The usual steps. Each one first installs whatever Debian packages are missing. The build
# configurations are the presets in CMakePresets.json; BUILD_DIR is where `release` builds.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300

.PHONY: deps deps-windows deps-package build run test lint sanitize bench fuzz screenshot \
	test-windows package clean

deps:
	@bash tools/install-deps.sh

deps-windows:
	@bash tools/install-deps.sh windows

deps-package:
	@bash tools/install-deps.sh package

build: deps
	@cmake --preset release -B $(BUILD_DIR) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/datmanager

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The style gates: clang-format on every tracked C++ file, clang-tidy with .clang-tidy's checks.
lint: build
	bash tools/lint.sh $(BUILD_DIR)

# Every test once more with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@cmake --preset sanitize >/dev/null
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

bench: build
	bash tools/run-benchmarks.sh $(BUILD_DIR)

# Each fuzz target for FUZZ_SECONDS, from a seed corpus that our own code generates.
fuzz: deps
	@cmake --preset fuzz >/dev/null
	bash tools/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

screenshot: build
	bash tools/screenshot.sh $(BUILD_DIR)

# Every layer below the window built for Windows with MinGW-w64, and its tests run under Wine.
test-windows: deps-windows
	@cmake --preset windows >/dev/null
	cmake --build build-windows -j $(JOBS)
	bash tools/test-windows.sh build-windows $(JOBS)

# The Debian packages datmanager and datpack in build-package/, checked by lintian, with the
# launcher and the AppStream metadata validated.
package: deps-package
	@cmake --preset package >/dev/null
	cmake --build build-package -j $(JOBS)
	cd build-package && cpack -G DEB
	bash tools/check-package.sh build-package

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz build-windows build-package
