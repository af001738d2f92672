# Lumora: the two set-up commands are `make run` and `make test`.
BUILD   ?= build
EDITION ?= telvik
# The compile jobs at once (default: one a processor), e.g. `make run JOBS=2`.
JOBS    ?= $(shell nproc)
FUZZ_SECONDS ?= 60
SANITIZE_BUILD ?= build-sanitize
# WERROR=ON makes every compiler warning an error (CI's build).
WERROR ?= OFF

.PHONY: all deps configure build run test test-unprivileged test-sanitize fuzz bench format check-format lint install uninstall package clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds only what the programs need (the target lumora_programs), not the tests.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target lumora_programs
	@bash scripts/run.sh $(BUILD) $(EDITION)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The serial port's tests once more as an ordinary user (the suite runs as root, which a
# device's exclusive hold and a file's permissions do not stop).
test-unprivileged: build
	@bash scripts/test-unprivileged.sh $(BUILD)

# Installs both programs under PREFIX (default /usr/local) and refreshes the desktop's MIME
# and desktop entry caches there; DESTDIR stages the tree elsewhere (no caches refreshed).
PREFIX ?= /usr/local
install: build
	@DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what `make install` of this build folder with the same PREFIX and DESTDIR put down,
# the folders it made included, and refreshes the caches it refreshed.
uninstall:
	@DESTDIR=$(DESTDIR) cmake -DBUILD=$(BUILD) -DPREFIX=$(PREFIX) -P cmake/uninstall.cmake

# The Debian package lumora_<version>_<arch>.deb in the build folder.
package: build
	@cd $(BUILD) && cpack --config CPackConfig.cmake

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder
# of its own (g++, as the normal build; Qt itself is not instrumented).
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_COMPILER=g++ -DLUMORA_SANITIZE=ON -DLUMORA_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@bash scripts/bench.sh $(BUILD)

fuzz: deps
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_COMPILER=clang++ -DLUMORA_FUZZ=ON -DLUMORA_WITH_QT=OFF -DLUMORA_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target lumora_fuzzers
	@bash scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

# Formats every C++ file of the tree with the style in .clang-format.
format:
	@command -v clang-format-14 >/dev/null 2>&1 || { [ "$$(id -u)" -eq 0 ] && apt-get install -y -qq clang-format-14 >/dev/null; } || \
	    { echo "make format needs clang-format-14 (apt-get install clang-format-14)" >&2; exit 1; }
	@git ls-files '*.cpp' '*.h' | xargs clang-format-14 -i --style=file

# Fails on any C++ file of the tree that `make format` would change.
check-format: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run -Werror

# clang-tidy-14 with the checks of .clang-tidy over the core libraries (the sources at the top
# of each folder), from the compile database of the build; any finding fails.
LINT_FOLDERS = editions|platform|strings|model|shell|link|simulation|editor|cellmenu|blocks|softtext|simkel|simpanel|maintenance|printing
lint: configure
	@rc=0; run-clang-tidy-14 -p $(BUILD) -j $(JOBS) -quiet '^$(CURDIR)/($(LINT_FOLDERS))/[a-z0-9_]+\.cpp$$' \
	    > $(BUILD)/lint.log 2>&1 || rc=$$?; sed -i 's/\x1b\[[0-9;]*m//g' $(BUILD)/lint.log; \
	if [ $$rc -ne 0 ]; then grep -E '(error|warning):' $(BUILD)/lint.log | sort -u >&2; \
	    echo "make lint: findings above (whole output in $(BUILD)/lint.log)" >&2; exit 1; fi
	@echo "make lint: no findings"

clean:
	rm -rf $(BUILD) build-fuzz $(SANITIZE_BUILD)
