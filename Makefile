# The two set-up commands: `make play` and `make test`. Each installs what it needs on a fresh
# Debian machine, builds, and then plays or tests. `make web`, `make web-serve` and `make
# web-test` do the same for the browser version.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
FUZZ_SECONDS ?= 60

DEB_PACKAGES := cmake g++ make pkg-config ccache libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libexpat1-dev libgtest-dev libgmock-dev \
  libbenchmark-dev fonts-comfortaa fonts-wqy-microhei ca-certificates python3 openssl

# The browser build: emscripten compiles, Debian's source packages give the libraries (built into
# the web cache, outside the clone), Chromium runs the browser test, npm gives its driver.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_PACKAGES := emscripten chromium dpkg-dev xz-utils cmake make python3 nodejs debian-archive-keyring
PLAYWRIGHT_VERSION := 1.66.1
WEB_CACHE ?= $(or $(PINSTRING_WEB_CACHE),$(or $(XDG_CACHE_HOME),$(HOME)/.cache)/pinstring-web)

.PHONY: play test build configure deps fuzz bench clean web web-deps web-serve web-test

# Installs the Debian packages of the list $(1) that are missing ($(2): more apt-get options).
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $(2) $$missing; \
	fi
endef

deps:
	$(call install_missing,$(DEB_PACKAGES))

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the game itself: the tests and benchmarks are not needed to play.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target pinstring
	./$(BUILD)/pinstring $(ARGS)

test: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 300

# Every benchmark, the session benchmark (bench/session_bench.py: all levels in one player
# process), then the figures that have goals as one table (bench/bench_table.py).
bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; \
	  $$b --benchmark_out=$$b.json --benchmark_out_format=json || exit 1; done
	@python3 bench/session_bench.py $(BUILD)
	@python3 bench/bench_table.py $(BUILD)/bench

fuzz: deps
	DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev > /dev/null || true
	CXX=clang++ cmake -S . -B build-fuzz -DPINSTRING_FUZZ=ON -DPINSTRING_TESTS=OFF -DPINSTRING_BENCH=OFF > /dev/null
	cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/fuzz/*_fuzz; do n=$$(basename $$f); echo "== $$n"; mkdir -p build-fuzz/corpus/$$n; \
	  seeds=""; [ -d fuzz/corpus/$$n ] && seeds=fuzz/corpus/$$n; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 build-fuzz/corpus/$$n $$seeds || exit 1; done

# The game as a web page in $(WEB_BUILD)/: index.html, pinstring.js, pinstring.wasm, pinstring.data.
web-deps:
	$(call install_missing,$(WEB_PACKAGES),--no-install-recommends)
	@command -v npm > /dev/null || { SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends npm; }

web: web-deps
	@prefix=$$(PINSTRING_WEB_CACHE="$(WEB_CACHE)" JOBS=$(JOBS) tools/web/build_deps.sh | tail -1) && \
	. tools/web/emenv.sh && \
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_PREFIX_PATH="$$prefix" -DCMAKE_FIND_ROOT_PATH="$$prefix" > /dev/null && \
	cmake --build $(WEB_BUILD) -j $(JOBS) --target pinstring

web-serve:
	@[ -f $(WEB_BUILD)/pinstring.wasm ] || $(MAKE) --no-print-directory web
	node tools/web/serve.js $(WEB_BUILD) $(WEB_PORT)

# Every stored solution under node, three runs' frame hashes against the native player, and the
# page in headless Chromium. Needs `make web` and the native player (built here if missing).
web-test: web-deps configure
	cmake --build $(BUILD) -j $(JOBS) --target pinstring
	@[ -f $(WEB_BUILD)/pinstring.wasm ] || $(MAKE) --no-print-directory web
	@npm_dir="$(WEB_CACHE)/npm-playwright-core-$(PLAYWRIGHT_VERSION)"; \
	if [ ! -d "$$npm_dir/node_modules/playwright-core" ]; then \
	  mkdir -p "$$npm_dir" && npm install --silent --no-audit --no-fund --prefix "$$npm_dir" \
	    playwright-core@$(PLAYWRIGHT_VERSION) > /dev/null || exit 1; \
	fi; \
	NODE_PATH="$$npm_dir/node_modules" node tools/web/web_test.js --web $(WEB_BUILD) --native $(BUILD)/pinstring --jobs $(JOBS)

clean:
	rm -rf $(BUILD) build-fuzz $(WEB_BUILD)
