#include "engine/quality_range.h"

#include <algorithm>

namespace bj::engine {

namespace {

constexpr std::string_view kDefaultQuality = "60";
constexpr std::int32_t kLowestQuality = 10;
constexpr std::int32_t kHighestQuality = 99;

}  // namespace

Text SettledQualityText(std::string_view text) {
  const std::int32_t value = TextToInt(text);
  // The number as the integer box writes it, 0 being no text at all.
  const Text number = value == 0 ? Text() : IntToText(value);
  if (number.size() < 2) return Text(kDefaultQuality);
  return IntToText(std::clamp(value, kLowestQuality, kHighestQuality));
}

}  // namespace bj::engine
