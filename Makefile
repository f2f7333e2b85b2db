# Wrapper around CMake: `make` builds, `make run` runs a sample cast,
# `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build setup configure run test bench clean

all: build

setup:
	@sh scripts/setup.sh

configure:
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The sample cast, with the report written into the build folder.
run: setup build
	cd $(BUILD) && ./profsnd ../samples/DEMO.TXT M Y DEMO1 DEMO.DAT .01 .04

test: setup build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: setup build
	$(BUILD)/profsnd_bench

clean:
	rm -rf $(BUILD)
