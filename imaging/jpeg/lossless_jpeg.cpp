#include "imaging/jpeg/lossless_jpeg.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/jpeg/jpeg_error.h"
#include "imaging/jpeg/jpeg_markers.h"
#include "imaging/jpeg/lossless_turn.h"

namespace bj::imaging {

namespace {

// libjpeg's frames for the copy: plain data only, since a library error jumps out of
// the step. Both objects report to the one manager, whose jump ends the step.
struct Copying {
  jpeg_decompress_struct in;
  jpeg_compress_struct out;
  JpegErrorManager errors;
  const std::uint8_t* data;
  std::size_t size;
  const PhotoSegments* segments;
  unsigned char* written;  // jpeg_mem_dest's, from malloc
  unsigned long writtenSize;
  bool inCreated;
  bool outCreated;
};

void Copy(void* context) {
  Copying& copying = *static_cast<Copying*>(context);
  jpeg_create_decompress(&copying.in);
  copying.inCreated = true;
  jpeg_mem_src(&copying.in, copying.data, static_cast<unsigned long>(copying.size));
  jpeg_read_header(&copying.in, TRUE);
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&copying.in);
  jpeg_create_compress(&copying.out);
  copying.outCreated = true;
  jpeg_mem_dest(&copying.out, &copying.written, &copying.writtenSize);
  // The source's sampling, tables and colour space; the library's defaults for the rest,
  // the JFIF header among them.
  jpeg_copy_critical_parameters(&copying.in, &copying.out);
  copying.out.optimize_coding = TRUE;
  jpeg_write_coefficients(&copying.out, coefficients);
  WritePhotoSegments(&copying.out, *copying.segments);
  jpeg_finish_compress(&copying.out);
  jpeg_finish_decompress(&copying.in);
}

struct CopyingDeleter {
  void operator()(Copying* copying) const {
    if (copying->outCreated) jpeg_destroy_compress(&copying->out);
    if (copying->inCreated) jpeg_destroy_decompress(&copying->in);
    std::free(copying->written);
    delete copying;
  }
};

std::optional<Bytes> CopyCoefficients(std::span<const std::uint8_t> jpeg,
                                      const PhotoSegments& segments) {
  std::unique_ptr<Copying, CopyingDeleter> copying(new Copying);
  std::memset(copying.get(), 0, sizeof(Copying));
  // A source the library has to fill in is damaged: it is not kept as it is.
  copying->in.err = copying->out.err = SilentJpegErrors(copying->errors, true);
  copying->data = jpeg.data();
  copying->size = jpeg.size();
  copying->segments = &segments;
  if (!RunJpegStep(copying->errors, Copy, copying.get()) || copying->written == nullptr) {
    return std::nullopt;
  }
  return Bytes(copying->written, copying->written + copying->writtenSize);
}

}  // namespace

std::optional<Bytes> LosslessJpeg(std::span<const std::uint8_t> jpeg, Orientation orientation,
                                  const PhotoSegments& segments) {
  if (jpeg.empty() || jpeg.size() > ULONG_MAX) return std::nullopt;
  try {
    if (orientation == Orientation::kUpright) return CopyCoefficients(jpeg, segments);
    const auto turned = TurnLosslessly(jpeg, orientation);
    if (!turned) return std::nullopt;
    return CopyCoefficients(*turned, segments);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace bj::imaging
