// The folder of pictures every test of the real batchjpeg-cli starts from, and the
// reading of its output lines.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/jpeg/jpeg_reader.h"
#include "platform/file.h"
#include "tests/imaging/picture_writers.h"
#include "tests/imaging/test_folder.h"
#include "tests/platform/scoped_runtime_dir.h"

namespace bj::cli {

namespace fs = std::filesystem;

// A u8 literal is made of char8_t and does not convert to std::string; the copy keeps its UTF-8
// bytes, so that it can be compared with the program's output.
inline std::string Utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

inline Bytes Jpeg(int width, int height, int quality = 95) {
  return picture_writers::MakeJpeg(width, height, 3, quality);
}

inline Bytes Png(int width, int height) {
  // The cast comes first so that the whole product is computed in std::size_t, not in int.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  // The values wrap modulo 256 (i = 37 gives 259, stored as 3), so neighbouring pixels differ.
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7);
  return picture_writers::MakeRgbaPng(width, height, rgba, PNG_COLOR_TYPE_RGB);
}

inline void Write(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  picture_writers::WriteBytes(path, bytes);
}

// When ReadFile gives no value the result is empty, so a missing file looks the same as an empty
// one.
inline Bytes Read(const fs::path& path) { return ReadFile(path.string()).value_or(Bytes{}); }

inline std::optional<imaging::PictureSize> SizeOf(const fs::path& path) {
  const Bytes bytes = Read(path);
  return imaging::ReadJpegSize(bytes);
}

// Every file below folder, by its path relative to it.
inline std::set<std::string> FilesBelow(const fs::path& folder) {
  std::set<std::string> files;
  // The iterator below throws on a folder that does not exist, and a run that wrote nothing may
  // not have made one.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).string());
  }
  return files;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the line feed, and one at the very end of the text adds no empty line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  // Empty fields in the middle are kept but an empty last one is dropped: "a\t\tb" gives three
  // fields, "a\t" gives one.
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

// outcome word by shown path, from the tab-separated lines.
inline std::map<std::string, std::string> Outcomes(const std::string& out) {
  std::map<std::string, std::string> outcomes;
  for (const std::string& line : Lines(out)) {
    const auto fields = Fields(line);
    // A line with any other number of fields is passed over; a path that comes twice keeps its
    // later outcome.
    if (fields.size() == 5) outcomes[fields[0]] = fields[1];
  }
  return outcomes;
}

class CliRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    in_ = root_ / "photos";
    // Only named here, not created.
    out_ = root_ / "out";
    // All four differ in width and height, so an output can be matched to its source by SizeOf.
    // IMG_10 comes before IMG_2 byte by byte, but after it by number.
    Write(in_ / "a.jpg", Jpeg(64, 48));
    Write(in_ / "b.png", Png(40, 30));
    Write(in_ / "IMG_10.jpg", Jpeg(35, 39));
    Write(in_ / "IMG_2.JPEG", Jpeg(80, 60));
  }

  std::string In() const { return in_.string(); }
  std::string Out() const { return out_.string(); }

  // A member, so it is in place before SetUp and stays through the whole test body.
  ScopedRuntimeDir runtime_;
  fs::path root_;
  fs::path in_;
  fs::path out_;
};

}  // namespace bj::cli
