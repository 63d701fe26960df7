// Photographs' extras made in the tests with the libraries themselves: Exif segments with
// libexif, ICC profiles with Little CMS, JPEG files carrying segments with libjpeg's own
// marker writers (not the program's), PNG and TIFF files with their profiles.
#pragma once

#include <lcms2.h>
#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>
#include <png.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace photo_fixtures {

using Bytes = std::vector<std::uint8_t>;

// ---- Exif ----

inline ExifEntry* AddEntry(ExifData* exif, ExifMem* memory, ExifIfd ifd, ExifTag tag) {
  ExifEntry* entry = exif_entry_new_mem(memory);
  exif_content_add_entry(exif->ifd[ifd], entry);
  exif_entry_initialize(entry, tag);
  exif_entry_unref(entry);
  return entry;
}

inline void AddText(ExifData* exif, ExifMem* memory, ExifIfd ifd, ExifTag tag,
                    const std::string& text) {
  ExifEntry* entry = exif_entry_new_mem(memory);
  entry->tag = tag;
  entry->format = EXIF_FORMAT_ASCII;
  entry->components = text.size() + 1;
  entry->size = static_cast<unsigned int>(text.size() + 1);
  entry->data = static_cast<unsigned char*>(exif_mem_alloc(memory, entry->size));
  std::memcpy(entry->data, text.c_str(), entry->size);
  exif_content_add_entry(exif->ifd[ifd], entry);
  exif_entry_unref(entry);
}

constexpr const char* kCameraMake = "Test Camera Works";

// An Exif segment (from "Exif\0\0" on) with the camera's make, an Orientation (0: none)
// and optionally a thumbnail of `thumbnailBytes` bytes, in the given byte order.
inline Bytes MakeExif(int orientation, std::size_t thumbnailBytes = 0,
                      ExifByteOrder order = EXIF_BYTE_ORDER_INTEL) {
  ExifMem* memory = exif_mem_new_default();
  ExifData* exif = exif_data_new_mem(memory);
  exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_byte_order(exif, order);
  AddText(exif, memory, EXIF_IFD_0, EXIF_TAG_MAKE, kCameraMake);
  if (orientation != 0) {
    ExifEntry* entry = AddEntry(exif, memory, EXIF_IFD_0, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, order, static_cast<ExifShort>(orientation));
  }
  if (thumbnailBytes > 0) {
    // libexif writes the thumbnail's directory only when it holds a tag of its own.
    AddEntry(exif, memory, EXIF_IFD_1, EXIF_TAG_X_RESOLUTION);
    exif->data =
        static_cast<unsigned char*>(exif_mem_alloc(memory, static_cast<ExifLong>(thumbnailBytes)));
    exif->size = static_cast<unsigned int>(thumbnailBytes);
    exif->data[0] = 0xFF;
    exif->data[1] = 0xD8;
  }
  unsigned char* saved = nullptr;
  unsigned int size = 0;
  exif_data_save_data(exif, &saved, &size);
  Bytes segment(saved, saved + size);
  exif_mem_free(memory, saved);
  exif_data_unref(exif);
  exif_mem_unref(memory);
  return segment;
}

// What libexif reads back from a segment: orientation (0: none), thumbnail size, make.
struct ExifReading {
  int orientation = 0;
  unsigned int thumbnailBytes = 0;
  int thumbnailTags = 0;
  std::string make;
};

inline ExifReading ReadExif(const Bytes& segment) {
  ExifReading reading;
  ExifData* exif =
      exif_data_new_from_data(segment.data(), static_cast<unsigned int>(segment.size()));
  if (exif == nullptr) return reading;
  if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
    reading.orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif));
  }
  if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_MAKE)) {
    reading.make.assign(reinterpret_cast<const char*>(entry->data),
                        strnlen(reinterpret_cast<const char*>(entry->data), entry->size));
  }
  reading.thumbnailBytes = exif->size;
  reading.thumbnailTags = static_cast<int>(exif->ifd[EXIF_IFD_1]->count);
  exif_data_unref(exif);
  return reading;
}

// ---- Orientation ----

// A picture stored 3 wide and 2 high, pixels A B C over D E F, and for each orientation
// what a viewer shows, row by row: the Exif definition of the eight values.
inline const std::vector<std::string> kStoredLabels = {"ABC", "DEF"};

struct OrientationCase {
  int tag;
  std::vector<std::string> upright;
};

inline const std::vector<OrientationCase> kOrientationCases = {
    {1, {"ABC", "DEF"}},     {2, {"CBA", "FED"}},     {3, {"FED", "CBA"}},
    {4, {"DEF", "ABC"}},     {5, {"AD", "BE", "CF"}}, {6, {"DA", "EB", "FC"}},
    {7, {"FC", "EB", "DA"}}, {8, {"CF", "BE", "AD"}},
};

// ---- ICC profiles ----

inline Bytes SaveProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  Bytes bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// Adobe RGB (1998): its primaries, D65 white and a pure gamma of 563/256.
inline Bytes AdobeRgbProfile() {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 563.0 / 256.0);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  Bytes bytes = SaveProfile(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(gamma);
  return bytes;
}

inline Bytes SrgbProfile() { return SaveProfile(cmsCreate_sRGBProfile()); }

// Grey stored linearly (gamma 1): a stored 128 is half the light, sRGB's 188.
inline Bytes LinearGreyProfile() {
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  Bytes bytes = SaveProfile(cmsCreateGrayProfile(cmsD50_xyY(), linear));
  cmsFreeToneCurve(linear);
  return bytes;
}

// A CMYK printer profile whose inks print the plain way but with red and blue
// exchanged: cyan ink shows as yellow. What comes out tells whether the profile was used.
inline int SampleSwappedInks(const cmsUInt16Number in[], cmsUInt16Number out[], void* toLab) {
  const double k = 1 - in[3] / 65535.0;
  const cmsUInt16Number rgb[3] = {
      static_cast<cmsUInt16Number>((1 - in[2] / 65535.0) * k * 65535 + 0.5),
      static_cast<cmsUInt16Number>((1 - in[1] / 65535.0) * k * 65535 + 0.5),
      static_cast<cmsUInt16Number>((1 - in[0] / 65535.0) * k * 65535 + 0.5)};
  cmsDoTransform(static_cast<cmsHTRANSFORM>(toLab), rgb, out, 1);
  return TRUE;
}

inline Bytes SwappedInksCmykProfile() {
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM toLab =
      cmsCreateTransform(srgb, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
  cmsStageSampleCLut16bit(table, SampleSwappedInks, toLab, 0);
  // The table's own input and output curves (identity), as a profile tag lays them out.
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
  cmsPipelineInsertStage(pipeline, cmsAT_END, table);
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
  cmsPipelineFree(pipeline);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(srgb);
  cmsCloseProfile(lab);
  return SaveProfile(profile);
}

// ---- JPEG with segments ----

struct Marker {
  int code;  // JPEG_APP0 + n
  Bytes data;
};

inline Bytes Signed(const char* signature, std::size_t signatureBytes, const std::string& body) {
  const std::string joined = std::string(signature, signatureBytes) + body;
  return Bytes(joined.begin(), joined.end());
}

inline Bytes XmpSegment(const std::string& packet) {
  return Signed("http://ns.adobe.com/xap/1.0/", 29, packet);
}

inline Bytes IptcSegment(const std::string& resources) {
  return Signed("Photoshop 3.0", 14, resources);
}

// A JPEG encoded by libjpeg at `quality` from the rows that row(y) gives (`components`
// bytes a pixel: 1 grey, 3 RGB, 4 CMYK, for which libjpeg writes an Adobe marker);
// beforeRows runs between jpeg_start_compress and the first row, where an encoder
// writes its markers, right after the JFIF header; beforeStart runs on the library's
// defaults, before jpeg_start_compress (to store CMYK as YCCK, for instance).
inline Bytes EncodeJpeg(int width, int height, int components, int quality,
                        const std::function<const std::uint8_t*(int)>& row,
                        const std::function<void(j_compress_ptr)>& beforeRows = {},
                        const std::function<void(j_compress_ptr)>& beforeStart = {}) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (beforeStart) beforeStart(&info);
  jpeg_start_compress(&info, TRUE);
  if (beforeRows) beforeRows(&info);
  for (int y = 0; y < height; ++y) {
    JSAMPROW rowPointer = const_cast<JSAMPROW>(row(y));
    jpeg_write_scanlines(&info, &rowPointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
}

// The markers and the profile, written by libjpeg's own writers (not the program's)
// after the JFIF header.
inline void WriteMarkers(j_compress_ptr info, const std::vector<Marker>& markers,
                         const Bytes& icc) {
  for (const Marker& marker : markers) {
    jpeg_write_marker(info, marker.code, marker.data.data(),
                      static_cast<unsigned int>(marker.data.size()));
  }
  if (!icc.empty()) jpeg_write_icc_profile(info, icc.data(), static_cast<unsigned int>(icc.size()));
}

// A JPEG of width x height copies of `pixel`, with the markers and the profile.
inline Bytes MakeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& pixel,
                      const std::vector<Marker>& markers = {}, const Bytes& icc = {}) {
  std::vector<std::uint8_t> row;
  for (int x = 0; x < width; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
  return EncodeJpeg(
      width, height, components, 95, [&](int) { return row.data(); },
      [&](j_compress_ptr info) { WriteMarkers(info, markers, icc); });
}

// The markers of a JPEG file in their order, up to the first scan: code and data.
inline std::vector<Marker> ListMarkers(const Bytes& jpeg) {
  std::vector<Marker> markers;
  std::size_t at = 2;  // after SOI
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
    const std::size_t length = static_cast<std::size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
    markers.push_back({jpeg[at + 1], Bytes(jpeg.begin() + static_cast<long>(at + 4),
                                           jpeg.begin() + static_cast<long>(at + 2 + length))});
    at += 2 + length;
  }
  return markers;
}

// ---- PNG and TIFF with a profile ----

inline void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// A PNG of one row of RGBA pixels (4 bytes each).
inline Bytes MakeRgbaPng(const Bytes& rgba) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.size() / 4), 1, 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  Bytes row = rgba;
  png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A 2 x 2 RGB PNG carrying `icc` in its iCCP chunk.
inline Bytes MakePngWithProfile(const Bytes& icc) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_IHDR(png, info, 2, 2, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_iCCP(png, info, "test profile", PNG_COMPRESSION_TYPE_BASE, icc.data(),
               static_cast<png_uint_32>(icc.size()));
  png_write_info(png, info);
  std::uint8_t row[6] = {10, 20, 30, 40, 50, 60};
  png_write_row(png, row);
  png_write_row(png, row);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A TIFF of 8-bit rows, grey (each byte one pixel) or RGB (channels 3), written by
// libtiff to path with an orientation tag (0: none) and optionally a profile.
inline bool WriteTiff(const std::string& path, const std::vector<Bytes>& rows, int orientation,
                      const Bytes& icc = {}, int channels = 1) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(rows[0].size() / channels));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(rows.size()));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  if (orientation != 0) TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
  if (!icc.empty())
    TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(icc.size()), icc.data());
  bool ok = true;
  for (std::size_t y = 0; y < rows.size() && ok; ++y) {
    Bytes row = rows[y];
    ok = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
  }
  TIFFClose(tiff);
  return ok;
}

}  // namespace photo_fixtures
