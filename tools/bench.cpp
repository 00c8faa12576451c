// tools/bench.cpp: tavrena-bench [--network | --eval-file FILE] [DEPTH], the
// bench of the program (tavrena bench, frontend/bench.cpp) as a program of its
// own: the node total of a fixed list of positions searched to DEPTH plies
// (default 9), with the terms or with the network.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"

int main(int argc, char** argv) {
    int depth = BENCH_DEFAULT_DEPTH, i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (std::strcmp(argv[i], "--network") == 0) {
            network_chosen = true;
        } else if (std::strcmp(argv[i], "--eval-file") == 0 && i + 1 < argc) {
            char error[300];
            if (!network_load_file(argv[++i], error, sizeof error)) {
                std::fprintf(stderr, "tavrena-bench: --eval-file: %s\n", error);
                return 2;
            }
            network_chosen = true;
        } else {
            break;
        }
    }
    if (i < argc) depth = std::atoi(argv[i++]);
    if (depth < 1 || i < argc) {
        std::fprintf(stderr, "usage: tavrena-bench [--network | --eval-file FILE] [DEPTH]   (DEPTH >= 1, default %d)\n",
                     BENCH_DEFAULT_DEPTH);
        return 2;
    }
    run_bench(depth);
    free_hash_tables();
    return 0;
}
