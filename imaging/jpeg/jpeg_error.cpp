#include "imaging/jpeg/jpeg_error.h"

#include <jerror.h>

namespace bj::imaging {

namespace {

JpegErrorManager& ManagerOf(j_common_ptr info) {
  return *reinterpret_cast<JpegErrorManager*>(info->err);
}

[[noreturn]] void JumpOut(j_common_ptr info) { std::longjmp(ManagerOf(info).jump, 1); }

// Bytes the library skipped on its way to a marker are lost picture data only when the
// marker is a restart marker, which sits inside a scan's entropy-coded data. Cameras pad
// between header segments and before the end marker; such photographs are whole.
bool SkippedScanData(const jpeg_error_mgr& errors) {
  const int marker = errors.msg_parm.i[1];
  return marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
}

// The warnings that say the picture's data is not all there or not all readable. The
// others concern markers the program does not use (an unknown JFIF version, a
// colour-transform code, an ICC profile).
bool IsDamage(const jpeg_error_mgr& errors) {
  switch (errors.msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
      return true;
    case JWRN_EXTRANEOUS_DATA:
      return SkippedScanData(errors);
    default:
      return false;
  }
}

// level -1 is a warning; higher levels are trace messages, which are never shown.
void OnMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  ++info->err->num_warnings;
  JpegErrorManager& manager = ManagerOf(info);
  if (!IsDamage(*info->err)) return;
  manager.damaged = true;
  if (manager.stopAtDamage) JumpOut(info);
}

void Discard(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* SilentJpegErrors(JpegErrorManager& manager, bool stopAtDamage) {
  jpeg_error_mgr* errors = jpeg_std_error(&manager.library);
  errors->error_exit = JumpOut;
  errors->emit_message = OnMessage;
  errors->output_message = Discard;
  manager.damaged = false;
  manager.stopAtDamage = stopAtDamage;
  return errors;
}

bool RunJpegStep(JpegErrorManager& manager, void (*step)(void*), void* context) {
  if (setjmp(manager.jump) != 0) return false;
  step(context);
  return true;
}

}  // namespace bj::imaging
