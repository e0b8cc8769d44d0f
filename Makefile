# The usual steps. Each one first installs whatever Debian packages are missing.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300

CMAKE_CONFIGURE = cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

.PHONY: deps build run test sanitize bench fuzz screenshot clean

deps:
	@bash tools/install-deps.sh

build: deps
	@$(CMAKE_CONFIGURE) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/datmanager

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Every test once more with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAT_SANITIZE=ON -DDAT_BUILD_BENCH=OFF >/dev/null
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

bench: build
	bash tools/run-benchmarks.sh $(BUILD_DIR)

# Each fuzz target for FUZZ_SECONDS, from a seed corpus that our own code generates.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDAT_FUZZ=ON -DDAT_SANITIZE=ON -DDAT_BUILD_UI=OFF -DDAT_BUILD_BENCH=OFF >/dev/null
	bash tools/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

screenshot: build
	bash tools/screenshot.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz
