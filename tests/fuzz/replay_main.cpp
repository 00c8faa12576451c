// tests/fuzz/replay_main.cpp: runs a harness once on each file named, or on every
// file of each directory named, without libFuzzer. CTest replays the corpus and
// the regression inputs with it in every build.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The input being run. A harness must return from every input, as libFuzzer
// demands; the engine ending the process inside one fails the replay.
std::string running;

void exited_inside_an_input() {
    if (running.empty()) return;
    std::fprintf(stderr, "the program exited while running %s\n", running.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

bool run_file(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::vector<std::uint8_t> data;
    std::uint8_t chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) data.insert(data.end(), chunk, chunk + got);
    std::fclose(f);
    running = path;
    LLVMFuzzerTestOneInput(data.data(), data.size());
    running.clear();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::atexit(exited_inside_an_input);
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::string> files;
        struct stat info;
        if (stat(argv[i], &info) == 0 && S_ISDIR(info.st_mode)) {
            if (DIR* dir = opendir(argv[i])) {
                while (const dirent* entry = readdir(dir))
                    if (entry->d_name[0] != '.') files.push_back(std::string(argv[i]) + "/" + entry->d_name);
                closedir(dir);
            }
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(argv[i]);
        }
        for (const std::string& file : files) {
            if (!run_file(file)) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 1;
            }
            ++runs;
        }
    }
    std::fprintf(stderr, "%d inputs replayed\n", runs);
    return runs > 0 ? 0 : 1;
}
