// The search may use the position.
#pragma once
#include "position/board.h"
