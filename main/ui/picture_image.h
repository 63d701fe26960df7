// Pictures for the screen, read by the program's own picture loader, so a picture box
// shows every format the conversion reads, recognised by content as everywhere else.
#pragma once

#include <QImage>

#include "platform/text.h"

namespace bj::ui {

// A null image when the bytes are no picture the loader knows. With a size to cover, a
// JPEG is decoded only as large as needed to fill it (the picture boxes show their
// pictures stretched into a small box; decoding a camera photograph whole for that
// would cost most of a preview).
QImage ImageFromBytes(const Bytes& imageFile, QSize cover = {});

}  // namespace bj::ui
