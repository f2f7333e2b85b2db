# Wrapper around CMake: `make` builds, `make run` runs a sample cast,
# `make test` runs every test, `make install` and `make package` install the
# program or build its Debian package.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all build program setup configure run test bench install package clean

all: build

setup:
	@sh scripts/setup.sh

configure:
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, without the tests and benchmarks.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target profsnd

# The sample cast, with the report written into the build folder.
run: setup program
	cd $(BUILD) && ./profsnd ../samples/DEMO.TXT M Y DEMO1 DEMO.DAT .01 .04

test: setup build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: setup build
	$(BUILD)/profsnd_bench

# DESTDIR stages the files below a folder; PREFIX is where they belong.
install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package (installs into /usr), written into the build folder.
# CPack builds everything before it packs; the parallel build goes first.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
