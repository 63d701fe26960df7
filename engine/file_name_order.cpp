#include "engine/file_name_order.h"

#include <glib.h>

#include <memory>
#include <optional>

namespace bj::engine {

namespace {

struct GFree {
  void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFree>;

}  // namespace

FileNameKey FileNameSortKey(std::string_view name, std::string_view systemName) {
  const std::string utf8 = Utf8FromText(name).value_or(std::string());
  // Folded first: the collation of a locale without case levels (C, C.UTF-8) would put
  // every capital before every small letter, where a file manager's user expects
  // Photo.JPG between alpha.jpg and Zeta.jpg.
  const GText folded(g_utf8_casefold(utf8.data(), static_cast<gssize>(utf8.size())));
  const GText key(g_utf8_collate_key_for_filename(folded.get(), -1));
  return {key.get(), std::string(systemName)};
}

}  // namespace bj::engine
