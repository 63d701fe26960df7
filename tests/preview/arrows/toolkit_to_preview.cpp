// Must not compile: the toolkit's interface knows nothing of the preview that uses it.
#include "main/preview/preview.h"
#include "main/toolkit/toolkit.h"
