# The front door: `make run` builds and starts the program, `make test` builds
# and runs every test. Both install what is missing first.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test test-sanitize test-windows package clean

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
	cmake --build --preset dev -j $(JOBS) --target torvale zep_virtual_mouse
	@scripts/run.sh build/dev

test: build
	ctest --preset dev

test-sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize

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

clean:
	rm -rf build
