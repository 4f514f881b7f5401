# The two entry points of a fresh machine: `make play` and `make test`.
# `make test SANITIZE=1` builds and runs everything under AddressSanitizer and UBSan in build-asan.
ifdef SANITIZE
BUILD ?= build-asan
endif
BUILD ?= build
# What `make play` opens; the game's own start is Scenes/MainMenu once the menus exist.
ARGS ?= --level 1
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Both given every time, so that a build folder does not keep what an earlier run asked for.
CMAKE_FLAGS += -DQUILLMERE_WERROR=$(if $(CI),ON,OFF) -DQUILLMERE_SANITIZE=$(if $(SANITIZE),ON,OFF)

.PHONY: deps configure build play test bench clean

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

clean:
	rm -rf $(BUILD)
