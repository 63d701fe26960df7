#include "platform/ini_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>

#include "platform/file.h"

namespace bj {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A settings file is a few kilobytes; anything beyond this is not one, and reading it
// whole could exhaust memory.
constexpr std::int64_t kLargestFile = 64 << 20;

// Neither byte can be the second byte of a double-byte character, so testing them
// byte by byte is safe.
bool IsBlankByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b <= 0x20 || b == 0x7F;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

bool IsBlank(std::string_view s) {
  for (const char c : s) {
    if (!IsBlankByte(c)) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlankByte(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankByte(s.back())) s.remove_suffix(1);
  return s;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letter case is folded only on single-byte characters: the second byte of a
// double-byte character may look like an ASCII letter and must still match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    const std::size_t step = CharStep(a, i);
    if (step != CharStep(b, i)) return false;
    if (step == 1) {
      if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    } else if (a.compare(i, step, b, i, step) != 0) {
      return false;
    }
    i += step;
  }
  return true;
}

// The name inside "[name]" when the line is a section header.
std::optional<std::string_view> HeaderName(std::string_view line) {
  const std::string_view s = Trim(line);
  if (s.empty() || s.front() != '[') return std::nullopt;
  const std::size_t close = FindText(s, "]", 1);
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(s.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> SplitKeyLine(std::string_view line) {
  const std::size_t equals = FindText(line, "=");
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// Cuts at a character boundary so that a long value never ends in half a character.
std::string_view CutValue(std::string_view value) {
  std::size_t end = 0;
  while (end < value.size()) {
    const std::size_t step = CharStep(value, end);
    if (end + step > kIniValueLimit) break;
    end += step;
  }
  return value.substr(0, end);
}

std::span<const std::uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Creates every missing folder above the file. Folders made here are private: they
// hold the user's own settings.
void CreateParentFolders(const std::string& sysPath) {
  for (std::size_t slash = sysPath.find('/', 1); slash != std::string::npos;
       slash = sysPath.find('/', slash + 1)) {
    ::mkdir(sysPath.substr(0, slash).c_str(), 0700);  // EEXIST is fine; the save reports the rest
  }
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument document;
  if (bytes.starts_with(kByteOrderMark)) {
    document.byteOrderMark_ = true;
    bytes.remove_prefix(kByteOrderMark.size());
  }
  // CR and LF are never part of a double-byte character, so lines split byte by byte.
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = start;
    while (end < bytes.size() && !IsLineBreak(bytes[end])) ++end;
    document.lines_.emplace_back(bytes.substr(start, end - start));
    if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return document;
}

Text IniDocument::Get(std::string_view section, std::string_view key) const {
  section = Trim(section);
  key = Trim(key);
  if (section.empty() || key.empty()) return {};
  bool inSection = false;
  for (const Text& line : lines_) {
    if (const auto name = HeaderName(line)) {
      inSection = SameName(*name, section);
      continue;
    }
    if (!inSection) continue;
    const auto entry = SplitKeyLine(line);
    if (entry && SameName(entry->key, key)) return Text(CutValue(entry->value));
  }
  return {};
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value)) {
    return false;
  }
  // The written lines must read back as the same names: this refuses "]" in a section,
  // "=" in a key, a key that looks like a header, and a name ending in a lone lead byte
  // that would swallow the "]" or "=" after it.
  const Text headerLine = "[" + Text(section) + "]";
  const auto header = HeaderName(headerLine);
  if (!header || *header != section) return false;
  Text line = Text(key) + "=" + Text(value);
  const auto written = SplitKeyLine(line);
  if (HeaderName(line) || !written || written->key != key) return false;

  // A key found in any section of the name is replaced where it is, the same one that
  // Get reads; a new key goes after the last non-blank line of the first such section,
  // so blank lines that separate sections stay where they are.
  bool inSection = false;
  std::optional<std::size_t> insertAfter;
  bool inFirstSection = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (const auto name = HeaderName(lines_[i])) {
      inSection = SameName(*name, section);
      inFirstSection = inSection && !insertAfter;
      if (inFirstSection) insertAfter = i;
      continue;
    }
    if (!inSection) continue;
    const auto entry = SplitKeyLine(lines_[i]);
    if (entry && SameName(entry->key, key)) {
      lines_[i] = std::move(line);
      return true;
    }
    if (inFirstSection && !IsBlank(lines_[i])) insertAfter = i;
  }
  if (insertAfter) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insertAfter + 1), std::move(line));
  } else {
    lines_.push_back("[" + Text(section) + "]");
    lines_.push_back(std::move(line));
  }
  return true;
}

Text IniDocument::Serialize() const {
  Text bytes;
  if (byteOrderMark_) bytes.append(kByteOrderMark);
  for (const Text& line : lines_) {
    bytes.append(line);
    bytes.push_back('\n');
  }
  return bytes;
}

std::optional<IniDocument> LoadIniFile(std::string_view path) {
  if (IsBlank(path)) return std::nullopt;
  const std::int64_t size = FileSize(path);
  if (size > kLargestFile) return std::nullopt;
  const auto bytes = ReadFile(path);
  if (!bytes) {
    if (PathExists(path)) return std::nullopt;
    return IniDocument{};
  }
  return IniDocument::Parse(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool SaveIniFile(std::string_view path, const IniDocument& document) {
  if (IsBlank(path)) return false;
  const auto sysPath = SysPath(path);
  if (!sysPath) return false;
  CreateParentFolders(*sysPath);
  return WriteFileAtomic(path, AsBytes(document.Serialize()), 0600, /*durable=*/true);
}

Text ReadIniValue(std::string_view path, std::string_view section, std::string_view key) {
  if (IsBlank(section) || IsBlank(key)) return {};
  const auto document = LoadIniFile(path);
  return document ? document->Get(section, key) : Text();
}

bool WriteIniValue(std::string_view path, std::string_view section, std::string_view key,
                   std::string_view value) {
  auto document = LoadIniFile(path);
  return document && document->Set(section, key, value) && SaveIniFile(path, *document);
}

}  // namespace bj
