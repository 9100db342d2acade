# Thin wrapper over CMake. Every target installs what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
RUN_ARGS ?=
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all setup configure build run test bench fuzz sanitize soak train screens format clean

all: build

setup:
	@bash scripts/setup

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

configure: setup $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/gravity-rover $(RUN_ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Every benchmark, then one table of the headline figures they printed.
bench: build
	@bash scripts/bench $(BUILD_DIR)

# The whole test suite under ASan and UBSan, in build-sanitize.
sanitize: setup
	JOBS=$(JOBS) bash scripts/sanitize

# libFuzzer targets (tests/fuzz/), built with clang and the sanitizers in
# their own folder, each run for FUZZ_SECONDS.
fuzz: setup
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DGR_FUZZ=ON -DGR_BUILD_TESTS=OFF -DGR_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	tests/fuzz/run $(FUZZ_DIR) $(FUZZ_SECONDS)

# Kills SOAK_RUNS saving runs of the game at random moments (first starts
# included) and checks every next start finds the player's record whole.
SOAK_RUNS ?= 1000
soak: build
	./$(BUILD_DIR)/tools/killharness/gr-killharness --game ./$(BUILD_DIR)/gravity-rover \
		--script tools/killharness/saving-run.json --runs $(SOAK_RUNS)

# A short training of the enemy policy on the arena (a few minutes), then its
# evaluation against the fallback controller and random actions: a smoke run
# of the whole chain. The shipped policy's own command is in content/policies/README.md.
TRAIN_STEPS ?= 2000000
TRAIN_DIR ?= $(BUILD_DIR)/train
train: build
	./$(BUILD_DIR)/gr-train --steps $(TRAIN_STEPS) --horizon 256 --seed 1 --out $(TRAIN_DIR)
	./$(BUILD_DIR)/gr-train eval --policy $(TRAIN_DIR)/policy.json --episodes 10

# The screenshot set of the whole game and its contact sheet, in
# $(BUILD_DIR)/screens (SCREENS_ARGS="-s 1920x1080" for one size).
SCREENS_ARGS ?=
screens: build
	tools/screens/screens -b $(BUILD_DIR) -o $(BUILD_DIR)/screens $(SCREENS_ARGS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
