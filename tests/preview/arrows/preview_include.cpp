// Must compile: what the preview may use, reached as its own sources reach it.
#include "engine/job_settings.h"
#include "imaging/convert/convert.h"
#include "main/preview/preview.h"
#include "main/toolkit/job_settings_controls.h"
#include "main/toolkit/main_window_names.h"
#include "main/toolkit/window_text.h"
#include "worker/result_lines.h"
