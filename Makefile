# The two entry points of a fresh machine: `make play` and `make test`.
BUILD ?= build
# What `make play` opens; the game's own start is Scenes/MainMenu once the menus exist.
ARGS ?= --level 1
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
ifdef CI
CMAKE_FLAGS += -DQUILLMERE_WERROR=ON
endif

.PHONY: deps configure build play test bench perf clean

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

# Start-up, frame and physics-step figures against a bare window, side by side (scripts/perf.sh).
perf: build
	scripts/perf.sh $(BUILD)

clean:
	rm -rf $(BUILD)
