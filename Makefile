# ORDALIS build entry points.
#   make, make all   builds into build/bin
#   make check       builds and runs the plain tests: the daily loop
#   make test        the gate: the plain tests, the format and clang-tidy, every test under
#                    ASan+UBSan, and each fuzz target for FUZZ_SECONDS
#   make run         starts the program in this terminal (make run-window: in a window)
#   make deps        installs the Debian packages of deps/debian-packages.txt that are
#                    missing (as root; otherwise it names the apt-get line)
#   make format      formats the tree
# Every other target only checks the packages and names the one apt-get install line when
# some are missing; make run and make test install them first, as make deps does, so that
# they work on a fresh machine.
JOBS        ?= $(shell nproc)
BUILD       := build
ASAN_BUILD  := build-asan
FUZZ_BUILD  := build-fuzz
FUZZ_SECONDS ?= 30
CMAKE_FLAGS ?=
PREFIX      ?= /usr/local

.PHONY: all deps packages configure generated check run run-window test gate test-suites test-plain test-asan \
        style format asan fuzz fuzz-smoke bench golden install uninstall deb clean

# What `packages` does: install for make run and make test, check for everything else.
PACKAGES_MODE := $(if $(filter run run-window test,$(MAKECMDGOALS)),install,check)
# cmake --build takes the job pool of a parallel make, or JOBS jobs of its own.
BUILD_JOBS = $(if $(findstring jobserver,$(MAKEFLAGS)),,-j$(JOBS))

all: generated
	+cmake --build $(BUILD) $(BUILD_JOBS)

# The generated headers alone (the masks), all that clang-tidy needs beside the
# configured build.
generated: configure
	+cmake --build $(BUILD) --target ordalis_generated $(BUILD_JOBS)

deps:
	@./scripts/ensure-deps.sh install

packages:
	@./scripts/ensure-deps.sh $(PACKAGES_MODE)

configure: packages
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

PLAIN_TESTS = ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
ASAN_TESTS  = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
              ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

check: all
	$(PLAIN_TESTS)

# The program's data files (VERTRAG.DAT, LPT1.PRN, help files) live in run/, kept out of git.
run: all
	@mkdir -p run
	@cd run && ../$(BUILD)/bin/ordalis

# The same in a window of its own (SDL2) instead of the terminal.
run-window: all
	@mkdir -p run
	@cd run && ../$(BUILD)/bin/ordalis --window

# The gate. Its three builds share one pool of JOBS jobs; each check starts as soon as
# what it needs is there, and its output is shown when it is done: the style check once
# the headers are generated, the plain tests and then the same under ASan+UBSan (which
# mostly wait for screens, schedulers and files) once both builds are done, the fuzz
# targets (FUZZ_SECONDS each) once theirs is.
test: packages
	@$(MAKE) --no-print-directory -j$(JOBS) --output-sync=target gate

gate: style test-suites fuzz-smoke

test-suites: all asan
	$(PLAIN_TESTS)
	$(ASAN_TESTS)

test-plain: check

asan: packages
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORDALIS_SANITIZE=ON -DORDALIS_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	+cmake --build $(ASAN_BUILD) $(BUILD_JOBS)

test-asan: asan
	$(ASAN_TESTS)

# The format of the whole tree, and clang-tidy on what changed against main (scripts/check-style.sh).
style: generated
	@./scripts/check-style.sh $(BUILD) $(JOBS)

# Formats every C++ file of the tree with the committed .clang-format.
format: packages
	@git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | xargs clang-format -i

fuzz: packages
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORDALIS_FUZZ=ON $(CMAKE_FLAGS) >/dev/null
	+cmake --build $(FUZZ_BUILD) $(BUILD_JOBS)

# Runs every fuzz target for a bounded time (FUZZ_SECONDS each), JOBS of them at once.
fuzz-smoke: fuzz
	@./scripts/run-fuzzers.sh $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS) $(JOBS)

# Writes every golden screen (tools/tests/golden, contract/tests/golden) anew from what the
# programs draw now; review the diff before committing it.
golden: all
	ORDALIS_UPDATE_GOLDEN=1 ctest --test-dir $(BUILD) -R Golden -j$(JOBS)

# Installs under PREFIX (/usr/local), below DESTDIR when it is given; the files installed
# are listed in build/installed-files.txt, which `make uninstall` removes again.
install: all
	@./scripts/install.sh $(BUILD) "$(PREFIX)" "$(DESTDIR)"

uninstall:
	@./scripts/uninstall.sh $(BUILD)/installed-files.txt

# The Debian package build/ordalis_<version>-<release>_<arch>.deb.
deb: all
	cd $(BUILD) && cpack -G DEB

bench: all
	@./$(BUILD)/bin/ordalis-bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
