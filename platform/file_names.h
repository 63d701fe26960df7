// File names as a folder holds them. Most are UTF-8, but a folder unpacked from an
// archive made on a Chinese Windows system holds names in GBK bytes, and a file name
// may be any bytes but "/" and NUL. The program must still show such a file, and find
// it again by the very bytes it has.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace bj {

// The program's text for a name as the file system holds it: a UTF-8 name is
// converted; a name that is not UTF-8 but valid GB18030 (which covers GBK) already is
// a program text and is taken as it is; in any other name each byte that begins no
// valid character shows as U+FFFD, so the name can be shown but not found by it.
Text ReadableFileName(std::string_view systemName);

}  // namespace bj
