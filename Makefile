# The two entry points of the README: `make run` and `make test`.
# Both install what is missing, configure and build with the presets of CMakePresets.json.
JOBS ?= $(shell nproc)
export CCACHE_DIR ?= $(HOME)/.cache/ccache

.PHONY: run test build deps asan-test tsan-test bench fuzz clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

run: build
	./build/default/src/gearpen $(ARGS)

test: build
	QT_QPA_PLATFORM=offscreen ctest --preset default -j $(JOBS)

asan-test: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --preset asan -j $(JOBS)

tsan-test: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --preset tsan -j $(JOBS)

bench: build
	QT_QPA_PLATFORM=offscreen ./build/default/bench/gearpen-bench

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

clean:
	rm -rf build
