/*
 * Checks that a colour profile embedded in a PNG or a TIFF is read back byte for byte, and that a
 * file without one gives empty bytes. The helpers open each file with libpng or libtiff and pass
 * the open handle to the reader under test.
 */
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "imaging/formats/png_colour.h"
#include "imaging/formats/tiff_tags.h"
#include "tests/imaging/picture_writers.h"

namespace bj::imaging {
namespace {

struct PngSource {
  const Bytes* bytes;
  std::size_t position;
};

void ReadPng(png_structp png, png_bytep out, std::size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // Compared with what is left, not added to the position, so the sum cannot wrap; the position
  // never passes the size.
  if (length > source->bytes->size() - source->position) png_error(png, "cut short");
  std::memcpy(out, source->bytes->data() + source->position, length);
  source->position += length;
}

// What a reader sees once libpng has read the header.
Bytes PngProfileOf(const Bytes& file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  PngSource source{&file, 0};
  png_set_read_fn(png, &source, ReadPng);
  // Stops before the first image data; iCCP must stand ahead of that, so no pixels are decoded.
  png_read_info(png, info);
  Bytes profile = PngColourProfile(png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  return profile;
}

TEST(EmbeddedProfile, PngIccpChunk) {
  const Bytes profile = picture_writers::AdobeRgbProfile();
  EXPECT_EQ(PngProfileOf(picture_writers::MakePngWithProfile(profile)), profile);
  EXPECT_TRUE(PngProfileOf(picture_writers::MakeRgbaPng(1, 1, {1, 2, 3, 4})).empty());
}

Bytes TiffProfileOf(const Bytes& profile) {
  // A writable array, because mkstemp puts the unique name over the X's.
  char path[] = "/tmp/embedded-profile-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  // Only the reserved name is needed: the file is opened again by its path.
  close(fd);
  Bytes read;
  if (picture_writers::WriteTiff(path, {{1, 2, 3}}, 0, profile)) {
    if (TIFF* tiff = TIFFOpen(path, "r")) {
      read = TiffIccProfile(tiff);
      TIFFClose(tiff);
    }
  }
  // Reached even when writing or opening failed, so no temporary file stays behind.
  unlink(path);
  return read;
}

TEST(EmbeddedProfile, TiffProfileTag) {
  const Bytes profile = picture_writers::LinearGreyProfile();
  EXPECT_EQ(TiffProfileOf(profile), profile);
  EXPECT_TRUE(TiffProfileOf({}).empty());
}

}  // namespace
}  // namespace bj::imaging
