// INI files of GB18030 text: sections "[name]" holding "key=value" lines.
//
// Reading is forgiving, because people edit these files by hand: CR LF, LF or lone CR
// line ends, a UTF-8 byte order mark, lines without "=", duplicate keys (the first one
// counts) and stray bytes are all accepted. Section and key names compare without
// regard to ASCII letter case (a double-byte character is compared exactly); blanks
// (spaces and control characters) around names and values are dropped.
//
// Writing goes through IniDocument: load the file once, set any number of keys, save
// once. The document keeps every line it was not asked to change, so sections and keys
// that other code or the user put into the file survive a save, and the save replaces
// the whole file atomically.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace bj {

// The longest value a read gives back; longer values are cut to whole characters
// within this many bytes.
inline constexpr std::size_t kIniValueLimit = 10239;

class IniDocument {
 public:
  // Any bytes parse; lines that make no sense are kept but ignored.
  static IniDocument Parse(std::string_view bytes);

  // The first value of the key in the section (trimmed and cut to kIniValueLimit);
  // empty when the section or key is missing or the name is empty or blank.
  Text Get(std::string_view section, std::string_view key) const;

  // Replaces the key's value, adding the key at the end of its section or the section
  // at the end of the document when missing. False, with the document unchanged, when a
  // name is blank or cannot be written as a name (a line break, "]" in a section, "="
  // in a key, a key starting with "["), or the value holds a line break.
  bool Set(std::string_view section, std::string_view key, std::string_view value);

  // The file's bytes, every line ended by LF.
  Text Serialize() const;

 private:
  std::vector<Text> lines_;  // without their line ends
  bool byteOrderMark_ = false;
};

// The document in the file; an empty one when the file does not exist. Empty optional
// when the file exists but cannot be read (or is far too large to be a settings file),
// so that a later save cannot replace data it never saw.
std::optional<IniDocument> LoadIniFile(std::string_view path);

// Writes the whole document over the file through a temporary file and a rename, with
// the data on disk before the rename, creating missing folders on the way. On failure
// the old file is untouched.
bool SaveIniFile(std::string_view path, const IniDocument& document);

// One value from a file: empty for a missing or unreadable file, section or key, and
// for an empty or blank path, section or key.
Text ReadIniValue(std::string_view path, std::string_view section, std::string_view key);

// Loads, sets one key and saves; false when any step fails (the file stays as it was).
bool WriteIniValue(std::string_view path, std::string_view section, std::string_view key,
                   std::string_view value);

}  // namespace bj
