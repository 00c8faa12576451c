// A header that includes its partner, which includes it again.
#pragma once
#include "position/board.h"
