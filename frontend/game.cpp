// frontend/game.cpp: a new game and a game from FEN text. The position is set up
// below (position/setup.cpp); here the search's settings and tables and the
// front ends' modes start the game with it.
#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"
#include "position/position.h"
#include "search/search.h"

namespace {

bool hash_tables_created = false;

}  // namespace

void new_game() {
    search_time_ms = 20000;
    setup_start_position();
    if (!hash_tables_created) {
        allocate_hash_tables();
        hash_tables_created = true;
    }
    clear_hash_tables();
    max_depth = 60;
    engine_side = BLACK;
    position_from_fen = 0;
    moves_to_go = 20;
    analyze_mode = 0;
    ponder_enabled = 0;
    force_mode = 0;
    search_limit_ms = NO_TIME_LIMIT_MS;
    fixed_move_time = 0;
    // The last game's line and hash move would order the first moves searched.
    hash_move = ShortMove{};
    std::memset(&pv, 0, sizeof pv);
    book_new_game();
}

namespace {

// A game from the position just read, with the half-move clock fifty.
void start_fen_game(std::int32_t fifty) {
    setup_fresh_history(fifty);
    position_from_fen = 1;
    max_depth = 60;
    clear_hash_tables();
    book_new_game();
}

}  // namespace

void load_fen(const char* fen) {
    std::int32_t fifty = 70;
    // An illegal position is replaced by the starting position.
    if (!setup_read_fen(fen, &fifty)) {
        std::printf("tellusererror Illegal position\n");
        std::fflush(stdout);
        new_game();
        fifty = 70;
    }
    start_fen_game(fifty);
}

bool try_load_fen(const char* fen) {
    static Position saved;  // too large for the stack of a thread on Windows
    saved = pos;
    std::int32_t fifty = 70;
    if (!setup_read_fen(fen, &fifty)) {
        pos = saved;
        return false;
    }
    start_fen_game(fifty);
    return true;
}
