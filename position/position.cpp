// position/position.cpp: the one game state and the king-distance table.
#include "position/position.h"

Position pos;
std::array<std::int8_t, 10000> square_distance;
