# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# The usual steps. Each one first installs whatever Debian packages are missing. The build
# configurations are the presets in CMakePresets.json, and the presets name their build
# folders; BUILD_DIR moves the release build, which the Debian packages are made from too.
# The folders are looked up when a recipe runs, after `deps` has installed cmake.
preset_dir = $(shell cmake -P cmake/DatPresetDir.cmake $(1))
BUILD_DIR ?= $(call preset_dir,release)
ASAN_DIR = $(call preset_dir,sanitize)
DEBUG_DIR = $(call preset_dir,debug)
FUZZ_DIR = $(call preset_dir,fuzz)
WINDOWS_DIR = $(call preset_dir,windows)
# Where `make package` puts the .deb files.
PACKAGE_DIR ?= build-package
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300

.PHONY: deps deps-windows deps-package deps-web build run test lint sanitize bench fuzz \
	fuzz-replay screenshot test-windows package-windows package try-package web web-modules \
	run-web test-web bench-web screenshot-web clean bench-docs

deps:
	@bash tools/install-deps.sh

deps-windows:
	@bash tools/install-deps.sh windows

deps-package:
	@bash tools/install-deps.sh package

deps-web:
	@bash tools/install-deps.sh web

build: deps
	@cmake --preset release -B $(BUILD_DIR) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/datmanager

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The style gates: clang-format on every tracked C++ file, shellcheck on the shell scripts,
# ESLint on the page's JavaScript (from the web's npm modules), clang-tidy with .clang-tidy's
# checks on the compile commands of the release build.
lint: build web-modules
	bash tools/lint.sh $(BUILD_DIR)

# Every test once more with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@cmake --preset sanitize >/dev/null
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

# The benchmarks' report, printed and written to $(BUILD_DIR)/benchmarks.md; bench-docs writes
# it into docs/benchmarks.md as well.
bench: build
	bash tools/run-benchmarks.sh $(BUILD_DIR)

bench-docs: build
	BENCH_DOC=docs/benchmarks.md bash tools/run-benchmarks.sh $(BUILD_DIR)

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

# Every layer built for Windows with MinGW-w64, datmanager.exe included, and the tests run
# under Wine, the window's on an Xvfb of their own.
test-windows: deps-windows
	@cmake --preset windows >/dev/null
	cmake --build $(WINDOWS_DIR) -j $(JOBS)
	bash tools/test-windows.sh $(WINDOWS_DIR) $(JOBS)

# The zip for Windows users: build-windows/datmanager-VERSION-windows-x64.zip with
# datmanager.exe and datpack.exe (stripped, static), README.txt and LICENSE.txt.
package-windows: deps-windows web
	@cmake --preset windows >/dev/null
	cmake --build $(WINDOWS_DIR) -j $(JOBS) --target datmanager datpack
	bash tools/package-windows.sh $(WINDOWS_DIR)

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

# The web version: the document compiled to WebAssembly with Emscripten, and the page, as a
# static site in build-web/site/. Debian's Emscripten finds its JavaScript tools only through
# NODE_PATH naming Debian's node module folder.
WEB_PORT ?= 8021
WEB_NODE_PATH = $(firstword $(wildcard /usr/share/nodejs /usr/lib/nodejs))
web: deps-web web-modules
	@NODE_PATH=$(WEB_NODE_PATH) emcmake cmake -S web -B build-web/wasm >/dev/null
	NODE_PATH=$(WEB_NODE_PATH) cmake --build build-web/wasm -j $(JOBS)

# The tests' packages from npm, as the lockfile pins them; puppeteer-core brings no browser.
web-modules: deps-web
	@cd web && if [ ! -f node_modules/.package-lock.json ] || \
	  [ package-lock.json -nt node_modules/.package-lock.json ]; then \
	  npm ci --ignore-scripts --no-audit --no-fund; fi

run-web: web
	node web/serve.mjs build-web/site $(WEB_PORT)

# The page in headless Chromium, checked against datpack from the release build.
test-web: build web web-modules
	cd web && DATPACK=$(abspath $(BUILD_DIR))/cli/datpack node --test --test-concurrency=1 tests/page.test.mjs tests/accessibility.test.mjs tests/application.test.mjs tests/layout.test.mjs tests/large_packs.test.mjs

# docs/web-screenshot.png: the page with the window's sample pack open, beside docs/screenshot.png.
screenshot-web: build web web-modules
	node web/screenshot.mjs $(BUILD_DIR)

bench-web: build web web-modules
	cd web && DATPACK=$(abspath $(BUILD_DIR))/cli/datpack node bench/open_save.mjs

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(DEBUG_DIR) $(FUZZ_DIR) $(WINDOWS_DIR) $(PACKAGE_DIR) build-web \
	  fuzz-out
