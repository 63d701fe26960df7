// Must not compile: the preview knows nothing of the main window above it, which shows it.
#include "main/preview/preview.h"
#include "main/ui/main_window.h"
