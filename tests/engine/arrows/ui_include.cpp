// Must not compile: the engine knows nothing of the window above it.
#include "engine/batch_engine.h"
#include "main/toolkit/toolkit.h"
