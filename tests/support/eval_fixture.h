// tests/support/eval_fixture.h: sets up a position and the evaluation's working
// record the way the driver leaves it before the piece loops, so that a test
// can call one term function directly.
#pragma once
#include <cctype>
#include <string>

#include "eval/eval_terms.h"
#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/support/test_position.h"

// Loads fen and fills es as the driver does before the piece loops: non-pawn
// sums, rear-pawn arrays, queen squares, phase, attack modes (middlegame only)
// and development counts of 6 (the value when the development term does not
// run); attack tallies and piece tallies at zero. Tests override what they need.
inline void eval_fixture(const std::string& fen, bool endgame) {
    if (square_distance[100 * A1 + H8] == 0) new_game();  // the distance table comes with new_game
    EXPECT_EQ(setup_fen(fen), "") << "not a playable position: " << fen;
    es = EvalState{};
    es.endgame_phase = endgame;
    es.white_nonpawn = pos.white_material - 100 * pos.white_pawn_count;
    es.black_nonpawn = pos.black_material - 100 * pos.black_pawn_count;
    es.white_rear_pawn.fill(8);
    es.black_rear_pawn.fill(1);
    for (int cell = A1; cell <= H8; ++cell) {
        const int code = pos.board[cell], file = cell % 10, rank = cell / 10 - 1;
        if (code == PAWN && rank < es.white_rear_pawn[file]) es.white_rear_pawn[file] = static_cast<std::int8_t>(rank);
        if (code == -PAWN && rank > es.black_rear_pawn[file]) es.black_rear_pawn[file] = static_cast<std::int8_t>(rank);
        if (code == QUEEN) es.white_queen_square = cell;
        if (code == -QUEEN) es.black_queen_square = cell;
    }
    if (!endgame) {
        es.white_attack_mode = es.white_queen_square != 0 && pos.white_piece_count > 2;
        es.black_attack_mode = es.black_queen_square != 0 && pos.black_piece_count > 2;
    }
    es.white_development = es.black_development = 6;
    reset_piece_tallies();
}

// The colour-mirrored twin of a FEN: ranks turned, colours and the side to
// move swapped, castling rights and the en-passant square mirrored.
inline std::string mirrored_fen(const std::string& fen) {
    std::string placement = fen.substr(0, fen.find(' ')), rest = fen.substr(fen.find(' ') + 1);
    std::string out;
    for (std::size_t end = placement.size(); end != std::string::npos;) {
        const std::size_t slash = placement.rfind('/', end - 1);
        const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
        for (std::size_t i = begin; i < end; ++i) {
            const char ch = placement[i];
            out += std::isupper(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch))
                                                                : static_cast<char>(std::toupper(ch));
        }
        if (slash == std::string::npos) break;
        out += '/';
        end = slash;
    }
    // Side to move, then castling rights and en-passant square, swapped case
    // and turned rank respectively.
    out += rest[0] == 'w' ? " b" : " w";
    for (std::size_t i = 1; i < rest.size(); ++i) {
        const char ch = rest[i];
        if (std::isupper(static_cast<unsigned char>(ch)))
            out += static_cast<char>(std::tolower(ch));
        else if (ch == 'k' || ch == 'q')
            out += static_cast<char>(std::toupper(ch));
        else if (ch >= '1' && ch <= '8')
            out += static_cast<char>('9' - (ch - '0'));
        else
            out += ch;
    }
    return out;
}

// The cell with the same file and the rank turned (e2 and e7).
constexpr int mirrored_cell(int cell) { return 10 * (11 - cell / 10) + cell % 10; }
