/*
 * Runs one TurboJPEG transform over a whole file in memory and copies the result into Bytes. Once
 * the handle exists, every outcome passes through the two releases at the end.
 */
#include "imaging/jpeg/lossless_turn.h"

#include <climits>
#include <new>

#include "imaging/jpeg/turbojpeg_library.h"

namespace bj::imaging {

namespace {

int OperationFor(Orientation orientation) {
  switch (orientation) {
    case Orientation::kMirror:
      return TJXOP_HFLIP;
    case Orientation::kTurn180:
      return TJXOP_ROT180;
    case Orientation::kFlip:
      return TJXOP_VFLIP;
    case Orientation::kTranspose:
      return TJXOP_TRANSPOSE;
    case Orientation::kTurnClockwise:
      return TJXOP_ROT90;
    case Orientation::kTransverse:
      return TJXOP_TRANSVERSE;
    case Orientation::kTurnAnticlockwise:
      return TJXOP_ROT270;
    case Orientation::kUpright:
      break;
  }
  return TJXOP_NONE;
}

}  // namespace

std::optional<Bytes> TurnLosslessly(std::span<const std::uint8_t> jpeg, Orientation orientation) {
  const TurboJpegLibrary* turbo = TurboJpeg();
  // TurboJPEG takes the size as unsigned long, which can be narrower than size_t.
  if (turbo == nullptr || jpeg.empty() || jpeg.size() > ULONG_MAX) return std::nullopt;
  tjhandle handle = turbo->tjInitTransform();
  if (handle == nullptr) return std::nullopt;
  tjtransform transform{};
  transform.op = OperationFor(orientation);
  // TJXOPT_PERFECT makes the transform fail rather than leave partial edge blocks unturned.
  transform.options = TJXOPT_PERFECT | TJXOPT_COPYNONE;
  // Null with size 0 has TurboJPEG allocate the output itself, so it must go back through tjFree.
  unsigned char* turned = nullptr;
  unsigned long turnedSize = 0;
  const int status = turbo->tjTransform(handle, jpeg.data(), jpeg.size(), 1, &turned, &turnedSize,
                                        &transform, TJFLAG_STOPONWARNING);
  std::optional<Bytes> result;
  // The copy can throw; catching it here lets the releases below still run.
  try {
    if (status == 0 && turned != nullptr) result.emplace(turned, turned + turnedSize);
  } catch (const std::bad_alloc&) {
    result.reset();
  }
  turbo->tjFree(turned);
  turbo->tjDestroy(handle);
  return result;
}

}  // namespace bj::imaging
