# The two entry points of the README: `make run` and `make test`.
# Both install what is missing, configure and build with the presets of CMakePresets.json.
# `make run` (and `make package`) build the program alone, without the test tools
# (BUILD_TESTING=OFF); `make test` adds the tests and benchmarks to the same build tree, so the
# program is compiled once for both.
JOBS ?= $(shell nproc)
# CI builds with WERROR=ON, so that a warning fails it; a user's build only shows them.
WERROR ?= OFF
CONFIGURE = -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
export CCACHE_DIR ?= $(HOME)/.cache/ccache

.PHONY: run test program build package deps deps-run deps-package
.PHONY: asan-test tsan-test whole-test bench fuzz screenshots clean

deps:
	@scripts/install-deps

deps-run:
	@scripts/install-deps run

deps-package:
	@scripts/install-deps package

program: deps-run
	cmake --preset default -DBUILD_TESTING=OFF $(CONFIGURE) >/dev/null
	cmake --build --preset default -j $(JOBS)

run: program
	./build/default/src/gearpen $(ARGS)

package: deps-package program
	cd build/default && cpack

build: deps
	cmake --preset default -DBUILD_TESTING=ON $(CONFIGURE) >/dev/null
	cmake --build --preset default -j $(JOBS)

test: build
	QT_QPA_PLATFORM=offscreen ctest --preset default -j $(JOBS) -LE whole

# The sanitizer presets run each in-process test binary whole, shuffled, once (the whole.* tests),
# beside the tests that are processes of their own anyway (the X tier).
asan-test: deps
	cmake --preset asan $(CONFIGURE) >/dev/null
	cmake --build --preset asan -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --preset asan -j $(JOBS)

tsan-test: deps
	cmake --preset tsan $(CONFIGURE) >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --preset tsan -j $(JOBS)

# Every test binary run whole, shuffled and repeated, in the builds already made by the targets
# above (PRESETS="default"; asan-test and tsan-test run them whole already).
PRESETS ?= default
whole-test:
	for preset in $(PRESETS); do \
	    QT_QPA_PLATFORM=offscreen ctest --preset $$preset -j $(JOBS) -L whole || exit 1; \
	done

bench: build
	QT_QPA_PLATFORM=offscreen ./build/default/bench/gearpen-bench

fuzz: deps
	cmake --preset fuzz $(CONFIGURE) >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# The pictures of docs/, made from the program as it is (the test screenshots_current compares).
screenshots: deps program
	scripts/make-screenshots build/default/src/gearpen docs

clean:
	rm -rf build
