// tools/perft.cpp: counts the leaf nodes of the legal move tree, the standard
// check of a move generator against published figures.
//
//   tavrena-perft DEPTH [FEN]             count, then time and speed
//   tavrena-perft --divide DEPTH [FEN]    the count under each root move
//   tavrena-perft --epd FILE [--max-depth N]
//       FILE holds lines "FEN ;D1 20 ;D2 400 ..."; every listed depth up to N
//       (6 by default) is checked. Exit status 0 when all of them match.
//   --960 before any of these counts by the Chess960 castling rules; without
//   it, a FEN whose castling field only makes sense by them (HAha, or KQkq with
//   the king or the rook off its standard square) is counted by them too.
//   Chess960 castling is listed as the king taking its own rook (e1h1).
//
// Moves are counted the way the search plays them: make_move, last_move_legal,
// unmake_move.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/frontend.h"
#include "platform/platform.h"
#include "position/position.h"

namespace {

bool force_960 = false;  // --960: every position by the Chess960 rules

// The position to count from: a FEN, or the start position without one. The
// search line starts at ply 0 either way.
void set_position(const char* fen) {
    chess960 = force_960 || (fen != nullptr && setup_fen_is_chess960(fen));
    new_game();
    if (fen) load_fen(fen);
    pos.ply = 0;
}

// A depth from the command line: 0..MAX_PLY - 1, or -1 when the text is not one.
int read_depth(const char* text) {
    char* end = nullptr;
    const long depth = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || depth < 0 || depth >= MAX_PLY) return -1;
    return static_cast<int>(depth);
}

int count(int depth, const char* fen) {
    set_position(fen);
    const std::int32_t start = now_ms();
    const std::uint64_t nodes = perft(depth);
    const std::int32_t ms = now_ms() - start;
    std::printf("%" PRIu64 "\n", nodes);
    const double seconds = ms / 1000.0;
    std::printf("%.3f s, %.0f nodes/s\n", seconds, ms > 0 ? static_cast<double>(nodes) / seconds : 0.0);
    return 0;
}

int divide(int depth, const char* fen) {
    set_position(fen);
    if (depth == 0) {
        std::printf("total: 1\n");
        return 0;
    }
    generate_moves();
    const int begin = ply_start[0], end = ply_start[1];
    std::uint64_t total = 0;
    for (int i = begin; i < end; ++i) {
        char text[16], from[3], to[3];
        xboard_move_text(move_stack[i], text);
        if (move_stack[i].castle != 0)
            std::snprintf(text, sizeof text, "%s%s", square_name(move_stack[i].from, from),
                          square_name(move_stack[i].to, to));
        make_move(i);
        if (last_move_legal()) {
            const std::uint64_t nodes = perft(depth - 1);
            std::printf("%s: %" PRIu64 "\n", text, nodes);
            total += nodes;
        }
        unmake_move();
    }
    std::printf("total: %" PRIu64 "\n", total);
    return 0;
}

// One EPD line: the FEN up to the first ';', then ";D<depth> <count>" fields.
// Returns true when every checked depth matches.
bool check_line(const std::string& line, int max_depth, int number) {
    const std::size_t semicolon = line.find(';');
    std::string fen = line.substr(0, semicolon);
    while (!fen.empty() && (fen.back() == ' ' || fen.back() == '\t')) fen.pop_back();
    set_position(fen.c_str());
    std::string verdict = "ok";
    for (std::size_t at = semicolon; at != std::string::npos; at = line.find(';', at + 1)) {
        int depth = 0;
        unsigned long long expected = 0;
        if (std::sscanf(line.c_str() + at, ";D%d %llu", &depth, &expected) != 2) continue;
        if (depth < 1 || depth > max_depth || depth >= MAX_PLY) continue;
        pos.ply = 0;
        const std::uint64_t got = perft(depth);
        if (got != expected) {
            verdict = "depth " + std::to_string(depth) + ": expected " + std::to_string(expected) + ", got " +
                      std::to_string(got);
            break;
        }
    }
    std::printf("%d %s: %s\n", number, fen.c_str(), verdict.c_str());
    std::fflush(stdout);
    return verdict == "ok";
}

int check_epd(const char* path, int max_depth) {
    std::FILE* file = std::fopen(path, "r");
    if (!file) {
        std::printf("cannot read %s\n", path);
        return 2;
    }
    int passed = 0, failed = 0;
    std::string line;
    for (int ch; (ch = std::fgetc(file)) != EOF || !line.empty();) {
        if (ch != '\n' && ch != EOF) {
            if (ch != '\r') line += static_cast<char>(ch);
            continue;
        }
        if (line.find(';') != std::string::npos) {
            if (check_line(line, max_depth, passed + failed + 1))
                ++passed;
            else
                ++failed;
        }
        line.clear();
        if (ch == EOF) break;
    }
    std::fclose(file);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

int usage() {
    std::printf(
        "usage: tavrena-perft [--960] DEPTH [FEN]\n"
        "       tavrena-perft [--960] --divide DEPTH [FEN]\n"
        "       tavrena-perft [--960] --epd FILE [--max-depth N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--960") == 0) {
        force_960 = true;
        --argc;
        ++argv;
    }
    if (argc < 2) return usage();
    if (std::strcmp(argv[1], "--epd") == 0) {
        if (argc != 3 && argc != 5) return usage();
        int max_depth = 6;
        if (argc == 5) {
            if (std::strcmp(argv[3], "--max-depth") != 0) return usage();
            max_depth = read_depth(argv[4]);
            if (max_depth < 0) return usage();
        }
        return check_epd(argv[2], max_depth);
    }
    if (std::strcmp(argv[1], "--divide") == 0) {
        if (argc < 3 || argc > 4) return usage();
        const int depth = read_depth(argv[2]);
        if (depth < 0) return usage();
        return divide(depth, argc == 4 ? argv[3] : nullptr);
    }
    if (argc > 3) return usage();
    const int depth = read_depth(argv[1]);
    if (depth < 0) return usage();
    return count(depth, argc == 3 ? argv[2] : nullptr);
}
