# Makefile: a thin wrapper of the CMake build for engine-testing frameworks,
# which build every engine with
#     make [EXE=NAME] [CXX=COMPILER] [EVALFILE=FILE]
# and then run `./NAME bench`. It builds the optimised program alone (no tests)
# in build/make and leaves it in this folder as NAME (default tavrena).
#   CXX       the C++ compiler (default: clang++ when there is one, else g++)
#   EVALFILE  a network file built into the program in place of eval/network.tvnn
# The presets of CMakePresets.json are the way to build everything else.
EXE ?= tavrena
BUILD := build/make

ifeq ($(origin CXX),default)
CXX := $(shell command -v clang++ >/dev/null 2>&1 && echo clang++ || echo g++)
endif
ifdef EVALFILE
EVAL_FLAG := -DTAVRENA_EVAL_FILE=$(abspath $(EVALFILE))
else
EVAL_FLAG := -DTAVRENA_EVAL_FILE=$(CURDIR)/eval/network.tvnn
endif

.PHONY: all build clean
all: build
	cp $(BUILD)/tavrena $(EXE)

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(CXX) \
	    "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG" -DTAVRENA_LTO=ON -DTAVRENA_PGO=ON -DTAVRENA_PIE=OFF \
	    -DTAVRENA_BUILD_TESTS=OFF $(EVAL_FLAG)
	cmake --build $(BUILD) --target tavrena_program -j 4

clean:
	rm -rf $(BUILD)
