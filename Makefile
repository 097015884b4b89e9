# The two set-up commands: `make play` and `make test`. Each installs what it needs on a fresh
# Debian machine, builds, and then plays or tests.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
FUZZ_SECONDS ?= 60

DEB_PACKAGES := cmake g++ make pkg-config ccache libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libexpat1-dev libgtest-dev libgmock-dev \
  libbenchmark-dev fonts-comfortaa fonts-wqy-microhei ca-certificates python3 openssl

.PHONY: play test build configure deps fuzz bench clean

deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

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

clean:
	rm -rf $(BUILD) build-fuzz
