// The text of the preview's size labels.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/text.h"
#include "worker/result_lines.h"

namespace bj::preview {

// "<size / 1024, fraction dropped> KB"; a missing file (-1) reads "0 KB".
Text SizeLabelText(std::int64_t sizeInBytes);

// What a size limit chose, in the window's language: "（质量 47）", or
// "（质量 30，缩小为 1600×1200）" for a picture scaled down, as the worker writes it.
Text ShownSizeChoice(const worker::SizeChoice& choice);

// The processed picture's label: its size, and what a size limit chose for it as the
// row of the batch would say it ("198 KB（质量 47）").
Text ResultLabelText(std::int64_t sizeInBytes, const std::optional<worker::SizeChoice>& choice);

}  // namespace bj::preview
