# The two entry points of a fresh machine: `make play` and `make test`.
# `make test SANITIZE=1` builds and runs everything under AddressSanitizer and UBSan in build-asan.
ifdef SANITIZE
BUILD ?= build-asan
endif
BUILD ?= build
# Options for `make play`; without any the game opens on its main menu.
ARGS ?=
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Both given every time, so that a build folder does not keep what an earlier run asked for.
CMAKE_FLAGS += -DQUILLMERE_WERROR=$(if $(CI),ON,OFF) -DQUILLMERE_SANITIZE=$(if $(SANITIZE),ON,OFF)

# The browser version: `make web` builds the static site into $(WEB_BUILD)/site.
WEB_BUILD ?= build-web
WEB_PORT ?= 8765

.PHONY: deps configure build play test bench perf fuzz clean web serve-web test-web

# The package check runs again only when the installed packages or the list of needed ones change:
# the stamp is newer than dpkg's record of what is installed.
DEPS_STAMP := $(BUILD)/.packages-checked
deps: $(DEPS_STAMP)
$(DEPS_STAMP): scripts/install-deps.sh $(wildcard /var/lib/dpkg/status)
	@scripts/install-deps.sh
	@mkdir -p $(BUILD) && touch $@

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/quillmere $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/quillmere-bench

# libFuzzer targets of fuzz/ in their own clang tree with AddressSanitizer and UBSan; each runs
# FUZZ_SECONDS over a corpus kept in the tree (scripts/run-fuzzers.sh).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 120
fuzz:
	@scripts/install-deps.sh --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQUILLMERE_FUZZ=ON > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Start-up, frame and physics-step figures against a bare window, side by side (scripts/perf.sh).
perf: build
	scripts/perf.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-asan $(WEB_BUILD) $(FUZZ_BUILD)

web:
	@scripts/install-web-deps.sh
	@QUILLMERE_WERROR=$(if $(CI),ON,OFF) scripts/web-build.sh $(WEB_BUILD)

serve-web: web
	@scripts/serve-web.sh $(WEB_BUILD)/site $(WEB_PORT)

test-web: web
	@scripts/test-web.sh $(WEB_BUILD)
