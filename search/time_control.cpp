// search/time_control.cpp: when a running search must stop.
#include "search/search.h"

bool time_to_stop() { return false; }
