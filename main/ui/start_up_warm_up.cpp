/*
 * Runs fontconfig's first lookup on a second thread, which the constructor starts and Finish
 * joins; the destructor calls Finish too.
 */
#include "main/ui/start_up_warm_up.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

#include "main/ui/application_font.h"

namespace bj::ui {

namespace {

void LoadFontConfiguration() {
  if (FcInit() == FcFalse) return;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kChineseFontFamily));
  if (pattern == nullptr) return;
  // Both substitutions must precede FcFontMatch, which expects a pattern already completed by
  // them.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The match itself is dropped: only the loading done to find it matters.
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
}

}  // namespace

StartUpWarmUp::StartUpWarmUp() {
  try {
    thread_ = std::thread(LoadFontConfiguration);
  } catch (const std::system_error&) {
    // Without a thread Qt reads the configuration itself when it first needs it.
  }
}

StartUpWarmUp::~StartUpWarmUp() { Finish(); }

void StartUpWarmUp::Finish() {
  // Not joinable after an earlier Finish or when no thread could start, so repeated calls do
  // nothing.
  if (thread_.joinable()) thread_.join();
}

}  // namespace bj::ui
