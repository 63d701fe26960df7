// The DCT scales libjpeg decodes at: a picture decoded at n/8 of its size (n from 1 to
// 8) costs a fraction of a full decode, so a redraw to a small rectangle takes the
// smallest scale that still covers it.
#pragma once

namespace bj::imaging {

// The scale (numerator over 8) at which a picture of width x height is still at least
// minWidth x minHeight, as libjpeg rounds a scaled size; 8 when neither minimum is
// above 0 or no smaller scale is. Exchanging both sides of the picture and of the
// minimum gives the same scale, so it may be asked with the upright or the stored sides.
int JpegScaleNumerator(int width, int height, int minWidth, int minHeight);

}  // namespace bj::imaging
