// Must not compile: the engine links no Qt.
#include <QString>

#include "engine/batch_engine.h"
