// Pictures for the screen, read by the program's own picture loader, so a picture box
// shows every format the conversion reads, recognised by content as everywhere else.
#pragma once

#include <QImage>

#include "platform/text.h"

namespace bj::ui {

// A null image when the bytes are no picture the loader knows.
QImage ImageFromBytes(const Bytes& imageFile);

}  // namespace bj::ui
