# The two commands of the README. Both install what is missing, configure and build.
#
# There is one build: Debug with AddressSanitizer and UndefinedBehaviorSanitizer,
# so that the tests a developer runs are the ones CI runs, and nothing is built twice.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

export ASAN_OPTIONS ?= detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build run serve test package clean fuzz-build fuzz

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCHMARKS=OFF

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The demo device with the Notification Center pulled down onto the recent-calls
# mode (the plug-in's, after Today and Notifications), drawn into a PNG.
SCREENSHOT ?= $(BUILD)/velmora-screen.png

run: build
	printf '%s\n' pull "mode 2" 'screenshot "$(abspath $(SCREENSHOT))"' | $(BUILD)/bin/velmora-sim $(ARGS) --script -
	@echo "screenshot: $(abspath $(SCREENSHOT))"

# The demo device in a web page, until Ctrl-C: PORT=9000 picks the port
# (default 8080 or the next free one), ARGS passes options as for run.
PORT ?=

serve: build
	$(BUILD)/bin/velmora-sim $(ARGS) --serve $(PORT)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The Debian package of the deliverables, from a Release build of them alone.
package: deps
	cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCHMARKS=OFF
	cmake --build build-package -j $(JOBS) --target tlvelmora TLVelmora TLVelmoraSettings
	cd build-package && cpack -G DEB

# The fuzz targets (fuzz/), built with clang and libFuzzer in their own folder,
# each run for FUZZ_SECONDS; FUZZ_TARGETS picks some (e.g. "property-list script").
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=

fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_FUZZ=ON -DVELMORA_BENCHMARKS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz

fuzz: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run $(FUZZ_BUILD) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) build-tsan build-release build-package $(FUZZ_BUILD)
