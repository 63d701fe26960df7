// Which way up a photograph is. Cameras and phones store the sensor's rows as they come
// and record in the Exif Orientation (or TIFF's own orientation tag) how a viewer must
// turn or mirror them; the program turns the pixels themselves, so that its output,
// which carries no such record by default, looks as the source does in a viewer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/core/picture_size.h"
#include "imaging/core/raster.h"

namespace bj::imaging {

// The eight values of the tag, named by what the stored picture needs to come upright.
enum class Orientation : std::uint8_t {
  kUpright = 1,
  kMirror = 2,  // mirrored left to right
  kTurn180 = 3,
  kFlip = 4,           // mirrored top to bottom
  kTranspose = 5,      // stored column 0 is the top row
  kTurnClockwise = 6,  // a portrait photo held upright: stored row 0 is the right column
  kTransverse = 7,     // stored column 0 is the bottom row, read right to left
  kTurnAnticlockwise = 8,
};

// A tag value as recorded; anything outside 1 to 8 means upright.
Orientation OrientationFromTag(long value);

// Whether the upright picture has width and height exchanged (5 to 8).
bool SwapsSides(Orientation orientation);

// The upright size of a picture stored at `stored`. Exchanging twice is no exchange, so
// the same call gives the stored size that an upright size comes from (what a scaled
// JPEG decode must aim at).
PictureSize UprightSize(PictureSize stored, Orientation orientation);

// What is left to do after libtiff's RGBA reading (DecodeTiff) has brought the picture
// to a top-left origin: that reading mirrors and flips, but never exchanges rows and
// columns, so 2 to 4 come out upright and 5 to 8 come out mirrored like their
// counterparts 1 to 4, still lying on their side.
Orientation LeftAfterRgbaRead(Orientation orientation);

// Builds the upright picture from its stored rows, taken top row first as a decoder
// delivers them: each row is written straight to where it belongs, so turning costs
// one pass over the decoded pixels and no second raster.
class UprightRaster {
 public:
  // Empty when the picture is beyond what the program holds, or memory runs out.
  static std::optional<UprightRaster> Make(int storedWidth, int storedHeight, int channels,
                                           Orientation orientation);

  // The next stored row: storedWidth * channels bytes. Rows beyond the stored height
  // are ignored.
  void PutRow(const std::uint8_t* row);
  // The same without a copy for a decoder that can write its rows anywhere: it writes
  // the next stored row into RowToFill (storedWidth * channels bytes, where the row
  // belongs or a band row) and then calls RowFilled. Null once every row was put.
  std::uint8_t* RowToFill();
  void RowFilled();
  // The upright picture, once every stored row was put.
  Raster Take();

 private:
  UprightRaster() = default;
  void PlaceBand();

  Raster upright_;
  Orientation orientation_ = Orientation::kUpright;
  int storedWidth_ = 0;
  int storedHeight_ = 0;
  int nextRow_ = 0;
  // Rows that exchange with columns are gathered a few at a time, so that each upright
  // row receives a run of neighbouring pixels at once instead of one pixel per row; a
  // mirrored row waits here for its mirroring.
  std::vector<std::uint8_t> band_;
  int bandRows_ = 0;
};

// The upright rows of a picture for an encoder that takes rows one at a time, from its
// stored rows put in top row first as a decoder delivers them. Rows that exchange with
// columns are put together a strip at a time; for them the stored picture is kept cut
// into blocks of columns, one block for each strip, so that a strip is gathered by
// reading its block straight through instead of a short run from every stored row.
class UprightRows {
 public:
  // Empty when the picture is beyond what the program holds, or memory runs out.
  static std::optional<UprightRows> Make(int storedWidth, int storedHeight, int channels,
                                         Orientation orientation);

  // The next stored row (storedWidth * channels bytes) is written into RowToFill, then
  // RowFilled is called; PutRow does both for a row held elsewhere. RowToFill is null
  // once every stored row was put.
  std::uint8_t* RowToFill();
  void RowFilled();
  void PutRow(const std::uint8_t* row);

  int width() const { return width_; }
  int height() const { return height_; }
  // Once every stored row was put: the next upright row (width * channels bytes), valid
  // until the following call; null after the last.
  const std::uint8_t* Next();

 private:
  UprightRows() = default;
  void FillStrip();

  Orientation orientation_ = Orientation::kUpright;
  int storedWidth_ = 0;
  int storedHeight_ = 0;
  int channels_ = 0;
  int width_ = 0;
  int height_ = 0;
  int nextStored_ = 0;
  int next_ = 0;
  // The stored rows as they are, or for turns that exchange rows and columns the blocks
  // of columns, from blocksStart_ on (the first byte of a cache line).
  PixelBytes stored_;
  std::size_t blocksStart_ = 0;
  // The stored row being put when it goes to the blocks.
  std::vector<std::uint8_t> row_;
  // Upright rows from stripFirst_ on; one mirrored row for the turns that keep rows whole.
  std::vector<std::uint8_t> strip_;
  int stripFirst_ = 0;
  int stripRows_ = 0;
};

// A whole decoded picture brought upright (as it is for kUpright); empty when memory
// runs out.
std::optional<Raster> TurnUpright(Raster stored, Orientation orientation);

}  // namespace bj::imaging
