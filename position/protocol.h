// position/protocol.h: which protocol the program speaks. The texts written at
// every level depend on it (Spanish messages and the drawn board for a person,
// the xboard or UCI forms for an interface), so it lives at the bottom.
#pragma once
#include <cstdint>

extern std::int32_t xboard_mode;  // 1 once XBOARD has been read; never cleared
extern std::int32_t uci_mode;     // 1 once UCI has been read; never cleared
