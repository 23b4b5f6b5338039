# make run   installs what is missing, builds and starts Soraz.
# make test  installs what is missing, builds and runs every test headless.
# make install  installs Soraz under PREFIX (default /usr/local), DESTDIR honoured.
# make deb   builds the Debian package in BUILD/.
# make fuzz  runs every fuzz target for FUZZ_SECONDS (clang, sanitizers; build-fuzz/).
# make web   builds the browser edition: the core as WebAssembly in build-web/,
#            the site in build-web/site/ (installs emscripten).
# make serve-web  builds the browser edition and serves build-web/site on
#                  127.0.0.1 (port WEB_PORT, default 8023), printing its address.
# make test-arm64  cross-builds the core and its tests for arm64 and runs
#                  them under qemu-user (installs its own packages).

BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_JOBS ?= 1

ARM64_BUILD ?= build-arm64
WEB_BUILD ?= build-web
# Debian's emcc runs its JavaScript parts with the node it finds, which needs
# Debian's own modules (acorn) beside any other node.
WEB_ENV = NODE_PATH=/usr/share/nodejs

# One fixed port by default: the browser keeps the entries and the offline
# copy of the site per address, so the same address finds them again.
WEB_PORT ?= 8023

.PHONY: run test test-arm64 web serve-web build configure deps bench clean install deb fuzz

deps:
	@./tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORAZ_WEB_BUILD=$(abspath $(WEB_BUILD)) $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/soraz

test: build web
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

deb: build
	cd $(BUILD) && cpack -G DEB

test-arm64:
	@./tools/install-deps arm64
	@cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=tools/aarch64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSORAZ_CORE_ONLY=ON -DSORAZ_GTEST_SOURCE=/usr/src/googletest
	@cmake --build $(ARM64_BUILD) -j $(JOBS)
	@cd $(ARM64_BUILD) && ctest --output-on-failure -j $(JOBS)

# The module, the site and the core's tests as WebAssembly, run under node
# (its fetch would load the .wasm by URL; the files are read from disk).
web:
	@./tools/install-deps web
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DSORAZ_CORE_ONLY=ON \
	  -DSORAZ_GTEST_SOURCE=/usr/src/googletest "-DCMAKE_CROSSCOMPILING_EMULATOR=node;--no-experimental-fetch" >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The project's own server: the compressed copies and the cache lifetimes
# as a production server sends them.
serve-web: web
	@echo "Soraz in the browser (Ctrl+C stops it):"
	@node web/serve-site.js --port $(WEB_PORT) $(WEB_BUILD)/site

bench: build
	@for b in $(BUILD)/bench/*_bench; do $$b; done

fuzz:
	@./tools/install-deps fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DSORAZ_FUZZ=ON -DSORAZ_BENCHMARKS=OFF $(CMAKE_FLAGS)
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@./tools/run-fuzz $(FUZZ_BUILD)/tests/fuzz/fuzz_targets.txt $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_BUILD)/fuzzing

clean:
	rm -rf $(BUILD) $(ARM64_BUILD) $(WEB_BUILD)
