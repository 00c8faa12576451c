// The other half of the circle.
#pragma once
#include "position/rules.h"
