# The front door: `make run` builds and starts the program, `make test` builds
# and runs every test. Both install what is missing first.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test test-sanitize test-tsan test-windows package fuzz bench bench-smaps format clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# Only what running needs, and only once there is a display to show it on.
run:
	@scripts/run.sh --check-display
	@$(MAKE) --no-print-directory deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target torvale zep_virtual_mouse udev_rule
	@scripts/run.sh build/dev

test: build
	ctest --preset dev

test-sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize

# ThreadSanitizer over the window's start-up (the mouse is read on a thread
# of its own meanwhile) and its following the mouse.
test-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan

# The Debian package of an optimised build, in build/release.
package: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cd build/release && cpack -G DEB

# The Qt-free part built as Windows executables, its tests run under Wine.
test-windows:
	@scripts/install-deps.sh windows
	cmake --preset windows-cross
	cmake --build --preset windows-cross -j $(JOBS)
	ctest --preset windows-cross

# Lays the C++ sources out as .clang-format says; make test fails where one differs.
format:
	@scripts/install-deps.sh
	scripts/format.sh fix

# The fuzz targets run side by side this long; the inputs run are printed.
FUZZ_SECONDS ?= 180
fuzz:
	@scripts/install-deps.sh fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

# Benchmarks of the optimised program on a virtual display (not tests).
BENCH_RUNS ?= 5
bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target torvale torvalectl zep_virtual_mouse bare_window desktop_host
	bench/run.sh build/release $(BENCH_RUNS)

# Where the window's memory above the bare window's goes, mapping by mapping;
# SMAPS_WITH=text or controls sets the bare window with text or stock controls.
bench-smaps: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target torvale zep_virtual_mouse bare_window
	xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" /usr/bin/python3 bench/smaps_diff.py \
		--program build/release/app/torvale --bare build/release/bench/bare_window \
		--library build/release/virtual-mouse/libzep-virtual-mouse.so $(if $(SMAPS_WITH),--with $(SMAPS_WITH))

clean:
	rm -rf build
