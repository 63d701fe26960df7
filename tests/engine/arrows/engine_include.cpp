// Must compile: what the engine may use, reached as its own sources reach it.
#include "engine/batch_engine.h"
#include "imaging/convert/convert.h"
#include "platform/text.h"
#include "worker/job_rules.h"
