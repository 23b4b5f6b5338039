# make run   installs what is missing, builds and starts Soraz.
# make test  installs what is missing, builds and runs every test headless.
# make test-arm64  cross-builds the core and its tests for arm64 and runs
#                  them under qemu-user (installs its own packages).

BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

ARM64_BUILD ?= build-arm64

.PHONY: run test test-arm64 build configure deps bench clean

deps:
	@./tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/soraz

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-arm64:
	@./tools/install-deps arm64
	@cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=tools/aarch64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSORAZ_CORE_ONLY=ON -DSORAZ_GTEST_SOURCE=/usr/src/googletest
	@cmake --build $(ARM64_BUILD) -j $(JOBS)
	@cd $(ARM64_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do $$b; done

clean:
	rm -rf $(BUILD) $(ARM64_BUILD)
