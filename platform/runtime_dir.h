// The private runtime folder: the one place where the programs keep their sockets,
// lock files and short-lived pictures. It must be a real folder of this user that no
// one else can enter, or another user could plant a socket or a lock file there.
#pragma once

#include "platform/text.h"

namespace bj {

enum class RuntimeDirStatus {
  kReady,
  kUnavailable,   // cannot be created, opened or examined (or the path is not representable)
  kIsLink,        // the folder's path is a symbolic link
  kNotFolder,     // something else than a folder is in the way
  kNotOwned,      // the folder belongs to another user
  kOpenToOthers,  // group or others have some access to it
};

struct RuntimeDir {
  RuntimeDirStatus status = RuntimeDirStatus::kUnavailable;
  Text path;  // ends with "/"; empty unless status is kReady
};

// $XDG_RUNTIME_DIR/batchjpeg when that variable holds an absolute path, else
// /tmp/batchjpeg-<uid>. Created with mode 0700 when missing; checked every call, so a
// folder that was changed behind our back is refused rather than used.
RuntimeDir PrivateRuntimeDir();

}  // namespace bj
