# The README's two commands: `make run` and `make test`. Both install what is missing,
# configure and build; everything else is CMake's and CTest's.
#
# `make install` installs the built programs and their files (`PREFIX=/usr/local` by default;
# `DESTDIR` is honoured), `make package` builds the Debian package in $(BUILD).
# `make test` runs the tests in $(BUILD), then `make sanitize-test`: it builds the tests that
# need no widgets and the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in $(SAN_BUILD), runs those tests and each fuzz target for
# $(FUZZ_SECONDS) seconds; any sanitizer report fails it. Both folders build incrementally.
BUILD ?= build
SAN_BUILD ?= $(BUILD)-san
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=
PREFIX ?=
FUZZ_SECONDS ?= 10

.PHONY: all deps configure build run test install package sanitize-configure sanitize-build \
	sanitize-test bench clean

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	bash scripts/run-sample.sh $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory sanitize-test

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

package: build
	cmake --build $(BUILD) --target package

sanitize-configure: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DQUILLAN_BUILD_FUZZ=ON -DQUILLAN_BUILD_BENCH=OFF -DQUILLAN_WERROR=ON \
		-DQUILLAN_FUZZ_SECONDS=$(FUZZ_SECONDS) $(CMAKE_ARGS)

sanitize-build: sanitize-configure
	cmake --build $(SAN_BUILD) -j $(JOBS) --target quillan_checks

sanitize-test: sanitize-build
	cd $(SAN_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
