// A picture's size in pixels, as every reader reports it from its header.
#pragma once

namespace bj::imaging {

struct PictureSize {
  int width = 0;
  int height = 0;
};

}  // namespace bj::imaging
