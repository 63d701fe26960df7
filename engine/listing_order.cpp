#include "engine/listing_order.h"

#include <string.h>

namespace bj::engine {

// The order is taken on the names' own bytes, so it does not depend on whether a name
// could be shown; strverscmp orders runs of digits by their value.
bool ListedBefore(const std::string& a, const std::string& b) {
  return ::strverscmp(a.c_str(), b.c_str()) < 0;
}

}  // namespace bj::engine
