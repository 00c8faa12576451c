// position/position_check.cpp: everything make and unmake keep incrementally,
// recomputed from the board. The tests call it after every move sequence.
#include "position/position.h"

const char* position_fault() {
    std::int32_t material[2] = {}, pieces[2] = {}, pawns[2] = {}, kings[2] = {}, king_cell[2] = {};
    std::uint64_t men[2] = {}, key = 0;
    bool moved_count_negative = false;
    // One pass over the board recounts everything, the key included: the key is
    // summed here from the key tables, not through board_key, so the judge does
    // not lean on the code it judges.
    for (int cell = 0; cell < 120; ++cell) {
        const int code = pos.board[cell];
        const bool border = is_border_cell(cell);
        if (border != (code == OFF_BOARD)) return "board border";
        if (border) continue;
        moved_count_negative |= pos.moved_count[cell] < 0;
        if (code == EMPTY) continue;
        const int s = code > 0 ? 0 : 1, kind = code > 0 ? code : -code;  // s: 0 White, 1 Black
        if (kind > KING) return "piece code";
        key ^= piece_square_key[key_row(code)][cell];
        men[s] |= cell_bit(cell);
        if (kind == KING) {
            ++kings[s];
            king_cell[s] = cell;
            continue;
        }
        material[s] += MATERIAL_VALUE[kind];
        if (kind == PAWN)
            ++pawns[s];
        else
            ++pieces[s];
    }
    if (kings[0] != 1 || king_cell[0] != pos.white_king_square) return "white_king_square";
    if (kings[1] != 1 || king_cell[1] != pos.black_king_square) return "black_king_square";
    if (material[0] != pos.white_material || material[1] != pos.black_material) return "material";
    if (pieces[0] != pos.white_piece_count || pieces[1] != pos.black_piece_count) return "piece counts";
    if (pawns[0] != pos.white_pawn_count || pawns[1] != pos.black_pawn_count) return "pawn counts";
    if (men[0] != pos.white_men || men[1] != pos.black_men) return "white_men / black_men";
    if (pos.side_to_move != WHITE && pos.side_to_move != BLACK) return "side_to_move";
    if (pos.ep_square != 0 && (pos.ep_square < 21 || pos.ep_square > 98)) return "ep_square";
    if (pos.history_count < 0 || pos.history_count >= HISTORY_SIZE) return "history_count";
    if (pos.ply < 0 || pos.ply >= MAX_PLY) return "ply";
    if (moved_count_negative) return "moved_count";
    if (pos.moved_count[NO_CELL] != 1) return "moved_count of NO_CELL";
    // A castling right still open has its king and rook at home, on the first
    // rank, the rook on its wing's side.
    for (int s = 0; s < 2; ++s)
        for (int wing = 0; wing < 2; ++wing) {
            const int side = s == 0 ? WHITE : BLACK, king = pos.castle_king_cell[s];
            const int rook = pos.castle_rook_cell[s][wing];
            if (!castling_right(side, wing)) continue;
            if (pos.board[king] != side * KING || pos.board[rook] != side * ROOK || king / 10 != (s == 0 ? 2 : 9) ||
                rook / 10 != king / 10 || (wing == 0) != (rook > king))
                return "castle_king_cell / castle_rook_cell";
        }
    if (pos.side_to_move == WHITE) key ^= side_key;
    if (pos.ep_square != 0) key ^= ep_key[pos.ep_square];
    if (key != pos.hash_key) return "hash_key";
    return nullptr;
}
