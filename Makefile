# make run   — install what is missing, build, start Quillmere (ARGS="--tab emu" passes arguments)
# make test  — install what is missing, build, run every test: optimised, then under ASan+UBSan,
#              then the benchmarks on a short setting and the fuzzers for FUZZ_SECONDS each.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
ARGS ?=

.PHONY: setup release asan fuzz run test test-release test-asan bench-smoke fuzz-smoke clean

setup:
	bash scripts/setup

release: setup
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j$(JOBS)

asan: setup
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=ON
	cmake --build build/asan -j$(JOBS)

fuzz: setup
	CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON
	cmake --build build/fuzz -j$(JOBS)

run: release
	./build/release/quillmere-app/quillmere $(ARGS)

test-release: release
	ctest --test-dir build/release --output-on-failure -j$(JOBS) --timeout 600

test-asan: asan
	ctest --test-dir build/asan --output-on-failure -j$(JOBS) --timeout 900 -LE smoke

bench-smoke: release
	bash scripts/run-benchmarks build/release

fuzz-smoke: fuzz
	bash scripts/run-fuzzers build/fuzz $(FUZZ_SECONDS)

test: test-release test-asan bench-smoke fuzz-smoke

clean:
	rm -rf build
