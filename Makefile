# SPDX-License-Identifier: MIT
# The usual steps. Each one first installs whatever Debian packages are missing. The build
# configurations are the presets in CMakePresets.json, and the presets name their build
# folders; BUILD_DIR moves the release build, which the Debian packages are made from too.
# The folders are looked up when a recipe runs, after `deps` has installed cmake.
preset_dir = $(shell cmake -P cmake/DatPresetDir.cmake $(1))
BUILD_DIR ?= $(call preset_dir,release)
ASAN_DIR = $(call preset_dir,sanitize)
FUZZ_DIR = $(call preset_dir,fuzz)
WINDOWS_DIR = $(call preset_dir,windows)
# Where `make package` puts the .deb files.
PACKAGE_DIR ?= build-package
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300

.PHONY: deps deps-windows deps-package build run test lint sanitize bench fuzz fuzz-replay \
	screenshot test-windows package try-package clean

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

# The style gates: clang-format on every tracked C++ file, clang-tidy with .clang-tidy's checks
# on the compile commands of the release build.
lint: build
	bash tools/lint.sh $(BUILD_DIR)

# Every test once more with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@cmake --preset sanitize >/dev/null
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

bench: build
	bash tools/run-benchmarks.sh $(BUILD_DIR)

# Each fuzz target for FUZZ_SECONDS, from a seed corpus that our own code generates, as many
# targets at a time as there are JOBS.
fuzz: deps
	@cmake --preset fuzz >/dev/null
	bash tools/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(JOBS)

# The corpus that `make fuzz` left in fuzz-out/, replayed by the gcc-built sanitized programs
# of `make sanitize`.
fuzz-replay:
	@for replay in $(ASAN_DIR)/fuzz/*_replay; do \
	  echo "$$replay"; "$$replay" "fuzz-out/$$(basename "$$replay" _replay)/corpus" || exit 1; \
	done

screenshot: build
	bash tools/screenshot.sh $(BUILD_DIR)

# Every layer below the window built for Windows with MinGW-w64, and its tests run under Wine.
test-windows: deps-windows
	@cmake --preset windows >/dev/null
	cmake --build $(WINDOWS_DIR) -j $(JOBS)
	bash tools/test-windows.sh $(WINDOWS_DIR) $(JOBS)

# The Debian packages datmanager and datpack in PACKAGE_DIR, made from the release build (the
# package preset adds the manual pages to it), checked by lintian, with the launcher and the
# AppStream metadata validated.
package: deps-package
	@cmake --preset package -B $(BUILD_DIR) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)
	rm -f $(PACKAGE_DIR)/*.deb
	cpack --config $(BUILD_DIR)/CPackConfig.cmake -G DEB -B $(abspath $(PACKAGE_DIR))
	bash tools/check-package.sh $(BUILD_DIR) $(PACKAGE_DIR)

# The packages installed as a user installs them, datpack tried, both removed again.
try-package: package
	bash tools/try-installed-package.sh $(PACKAGE_DIR)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(WINDOWS_DIR) $(PACKAGE_DIR)
