#pragma once
// The Globals module of the shared services. Each of its topics has a header of its own; this one
// gathers them for the code that uses the module as a whole.
#include "addin/shared/Settings.h"
