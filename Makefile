# Wrapper around CMake: `make` builds, `make run` runs a sample cast,
# `make test` runs every test, `make sanitize` runs them all again under
# AddressSanitizer and UndefinedBehaviorSanitizer, `make fuzz` fuzzes every
# reader through the whole main sequence, `make install` and `make package`
# install the program (`make uninstall` removes it again) or build its
# Debian package.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The build type of a new build folder (make BUILD=build-debug BUILD_TYPE=Debug).
BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all build program setup configure run test bench install uninstall package sanitize fuzz clean

all: build

setup:
	@sh scripts/setup.sh

configure:
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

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

# DESTDIR stages the files below a folder; PREFIX is where they belong. The
# program is installed stripped, as the package has it, unless the build
# folder is a Debug build: then its debugging information goes with it.
install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" \
	  $$(grep -q '^CMAKE_BUILD_TYPE:[A-Z]*=Debug$$' $(BUILD)/CMakeCache.txt || echo --strip)

# Removes what the last `make install` of this build folder put (its
# install_manifest.txt, below the same DESTDIR), then the folders it made
# for profsnd alone; /etc/profsnd.conf stays when the administrator
# changed it.
uninstall:
	@[ -f $(BUILD)/install_manifest.txt ] || { echo "make uninstall: no $(BUILD)/install_manifest.txt (nothing installed from $(BUILD))" >&2; exit 1; }
	@while IFS= read -r f || [ -n "$$f" ]; do \
	  if [ "$$f" = /etc/profsnd.conf ] && ! cmp -s "$(DESTDIR)$$f" packaging/profsnd.conf; then \
	    echo "Kept (changed): $(DESTDIR)$$f"; continue; \
	  fi; \
	  if [ -e "$(DESTDIR)$$f" ] || [ -L "$(DESTDIR)$$f" ]; then echo "Removing: $(DESTDIR)$$f"; rm -f "$(DESTDIR)$$f"; fi; \
	done < $(BUILD)/install_manifest.txt
	@for d in $$(sed -n 's|^\(.*/doc/profsnd\)/.*|\1|p' $(BUILD)/install_manifest.txt | sort -u); do \
	  rmdir "$(DESTDIR)$$d/docs" "$(DESTDIR)$$d" 2>/dev/null || true; \
	done

# The Debian package (installs into /usr), written into the build folder.
# CPack builds everything before it packs; the parallel build goes first.
package: build
	cd $(BUILD) && cpack -G DEB

# Leaks are reported, apart from those of the SDL2 and D-Bus libraries that
# the window tests load (tests/sanitize/lsan.supp). SDL draws the window
# without OpenGL here: the Mesa driver that its GL paths load keeps memory
# and is unloaded before the leak check, so its reports name no library a
# suppression could match.
SANITIZER_ENV = SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0

sanitize: setup
	@[ -f $(SANITIZE_BUILD)/CMakeCache.txt ] || cmake -S . -B $(SANITIZE_BUILD) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROFSND_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

fuzz: setup
	@[ -f $(FUZZ_BUILD)/CMakeCache.txt ] || cmake -S . -B $(FUZZ_BUILD) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROFSND_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	$(SANITIZER_ENV) sh fuzz/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
