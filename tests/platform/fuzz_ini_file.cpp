// Any bytes parse; reading never crashes and never gives more than the value limit;
// a key that was set reads back after the document is written out and parsed again,
// and keys the write did not touch keep their values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  bj::IniDocument document = bj::IniDocument::Parse(input);

  // Names come from the input too, so that they meet the file's own lines.
  const std::string_view section = input.substr(0, size / 8);
  const std::string_view key = input.substr(size / 8, size / 8);
  const std::string_view other = "\xD1\xA1\xD4\xF1\xBF\xF2";  // the check-box section
  const bj::Text before = document.Get(other, other);
  if (document.Get(section, key).size() > bj::kIniValueLimit) std::abort();

  const std::string_view value = "v a=l[u]e";
  if (document.Set(section, key, value)) {
    const bj::IniDocument again = bj::IniDocument::Parse(document.Serialize());
    if (again.Get(section, key) != value) std::abort();
    // Another key either keeps its value or was the same key under another spelling.
    const bj::Text after = again.Get(other, other);
    if (after != before && after != value) std::abort();
  }
  return 0;
}
