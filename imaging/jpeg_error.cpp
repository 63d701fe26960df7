/*
 * Turns libjpeg's fatal errors into a jump back to RunJpegStep.
 */
#include "imaging/jpeg_error.h"

namespace bj::imaging {

namespace {

[[noreturn]] void JumpOut(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void Discard(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* SilentJpegErrors(JpegErrorManager& manager) {
  jpeg_error_mgr* errors = jpeg_std_error(&manager.library);
  // Set after jpeg_std_error, which would overwrite both handlers.
  errors->error_exit = JumpOut;
  errors->output_message = Discard;
  return errors;
}

bool RunJpegStep(JpegErrorManager& manager, void (*step)(void*), void* context) {
  // Gives 0 on the direct call and 1 when JumpOut lands here.
  if (setjmp(manager.jump) != 0) return false;
  step(context);
  return true;
}

}  // namespace bj::imaging
