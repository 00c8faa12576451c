// A generator that reads the search: an include pointing up.
#include "position/rules.h"
#include "search/search.h"
