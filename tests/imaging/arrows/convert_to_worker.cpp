// Must not compile: the picture operations know nothing of jobs.
#include "imaging/convert/convert.h"
#include "worker/job_rules.h"
