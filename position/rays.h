// position/rays.h: the squares along each of the eight steps from a cell, as
// sets, so that the first man met along a line is found from the sets of men
// (white_men | black_men) with one bit scan instead of a walk over the cells.
#pragma once
#include <cstdint>

#include "position/position.h"

// RAY<STEP>[cell]: the playing squares from cell + STEP on along STEP, up to the border.
template <int STEP>
inline constexpr std::array<std::uint64_t, 120> RAY = make_reach({STEP, 0, 0, 0, 0, 0, 0, 0}, 1, true);
static_assert(RAY<10>[E2] ==
              (cell_bit(E3) | cell_bit(E4) | cell_bit(E5) | cell_bit(E6) | cell_bit(E7) | cell_bit(E8)));
static_assert(RAY<-11>[C3] == (cell_bit(B2) | cell_bit(A1)) && RAY<1>[H4] == 0);

// The cell of the first man of men along STEP from cell (a playing square), or
// 0 when there is none before the border. Rising steps meet rising bits first.
template <int STEP>
inline int first_man_along(int cell, std::uint64_t men) {
    const std::uint64_t met = RAY<STEP>[cell] & men;
    if (met == 0) return 0;
    return STEP > 0 ? lowest_cell(met) : highest_cell(met);
}
