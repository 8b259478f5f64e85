# ORDALIS build entry points. `make` builds into build/bin, `make run` starts the
# program in this terminal, `make test` runs every test, plain and under ASan+UBSan, checks
# the format and clang-tidy, and fuzzes; `make format` formats the tree.
JOBS        ?= $(shell nproc)
BUILD       := build
ASAN_BUILD  := build-asan
FUZZ_BUILD  := build-fuzz
FUZZ_SECONDS ?= 30
CMAKE_FLAGS ?=
PREFIX      ?= /usr/local

.PHONY: all deps configure run run-window test test-plain test-asan style format fuzz fuzz-smoke bench golden install uninstall deb clean

all: configure
	cmake --build $(BUILD) -j$(JOBS)

deps:
	@./scripts/ensure-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

# The program's data files (VERTRAG.DAT, LPT1.PRN, help files) live in run/, kept out of git.
run: all
	@mkdir -p run
	@cd run && ../$(BUILD)/bin/ordalis

# The same in a window of its own (SDL2) instead of the terminal.
run-window: all
	@mkdir -p run
	@cd run && ../$(BUILD)/bin/ordalis --window

test: test-plain style test-asan fuzz-smoke

test-plain: all
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORDALIS_SANITIZE=ON -DORDALIS_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

# The format of the whole tree, and clang-tidy on what changed against main (scripts/check-style.sh).
style: all
	@./scripts/check-style.sh $(BUILD) $(JOBS)

# Formats every C++ file of the tree with the committed .clang-format.
format: deps
	@git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | xargs clang-format -i

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORDALIS_FUZZ=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(FUZZ_BUILD) -j$(JOBS)

# Runs every fuzz target for a bounded time (FUZZ_SECONDS each).
fuzz-smoke: fuzz
	@./scripts/run-fuzzers.sh $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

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
