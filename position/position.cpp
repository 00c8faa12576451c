// position/position.cpp: the one game state and the king-distance table.
#include "position/position.h"

Position pos;
bool chess960 = false;
std::array<std::int8_t, 10000> square_distance;
