// position/protocol.cpp: the protocol mode, the console's at start.
#include "position/protocol.h"

std::int32_t xboard_mode = 0;
std::int32_t uci_mode = 0;
