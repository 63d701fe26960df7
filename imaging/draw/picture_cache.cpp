#include "imaging/draw/picture_cache.h"

#include <sys/stat.h>

#include <mutex>
#include <vector>

#include "imaging/core/byte_source.h"
#include "imaging/formats/picture_readers.h"
#include "imaging/jpeg/jpeg_scale.h"
#include "platform/file.h"
#include "platform/input_file.h"

namespace bj::imaging {

namespace {

// One job asks for the height, the width and the redraw of one file; the preview
// looks at the source and then at its redrawn form. Two files cover both, and keep
// the memory of a long batch or session flat.
constexpr std::size_t kCapacity = 2;

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> Identify(std::string_view path) {
  const auto sysPath = SysPath(path);
  struct stat status {};
  if (!sysPath || ::stat(sysPath->c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  constexpr std::int64_t kNs = 1'000'000'000;
  return FileIdentity{status.st_dev, status.st_ino, status.st_size,
                      status.st_mtim.tv_sec * kNs + status.st_mtim.tv_nsec,
                      status.st_ctim.tv_sec * kNs + status.st_ctim.tv_nsec};
}

struct Entry {
  FileIdentity identity;
  std::optional<PictureSize> size;  // the full size; empty: no picture
  bool jpeg = false;
  int scale = 0;  // the DCT scale (over 8) `raster` was decoded at
  std::shared_ptr<const Raster> raster;
  bool undecodable = false;  // a JPEG whose header reads but whose scans do not decode
};

class Cache {
 public:
  std::optional<Entry> Find(const FileIdentity& identity) {
    std::lock_guard lock(mutex_);
    for (const Entry& entry : entries_) {
      if (entry.identity == identity) return entry;
    }
    return std::nullopt;
  }

  // Most recent first; the same file's older entry goes.
  void Store(Entry entry) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& old) { return old.identity == entry.identity; });
    entries_.insert(entries_.begin(), std::move(entry));
    if (entries_.size() > kCapacity) entries_.pop_back();
  }

 private:
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Remembers what the bytes gave only when the file is still the one identified before
// they were read; a file replaced meanwhile is answered but not remembered.
void StoreIfUnchanged(std::string_view path, Entry entry) {
  if (Identify(path) == entry.identity) TheCache().Store(std::move(entry));
}

// What the size query learns of the file, read no further than that takes (a JPEG's
// header only), remembered for the queries and the redraw that follow. Empty when the
// file cannot be read.
std::optional<Entry> Probe(std::string_view path, const FileIdentity& identity) {
  InputFile file = InputFile::Open(path);
  if (file.status() != InputFile::Status::kOpen) return std::nullopt;
  ByteSource source(file);
  const PictureReader* reader = FindPictureReader(source.Peek());
  Entry entry{identity, std::nullopt, reader != nullptr && reader->format == PictureFormat::kJpeg,
              0,        nullptr,      false};
  PictureProbe probe = ProbePicture(source);
  if (source.readFailed()) return std::nullopt;
  entry.size = probe.size;
  if (probe.decoded) {
    entry.scale = 8;
    entry.raster = std::make_shared<const Raster>(std::move(*probe.decoded));
  }
  StoreIfUnchanged(path, entry);
  return entry;
}

}  // namespace

std::optional<PictureSize> CachedPictureSize(std::string_view path) {
  const auto identity = Identify(path);
  if (!identity) return std::nullopt;
  auto entry = TheCache().Find(*identity);
  if (!entry) entry = Probe(path, *identity);
  return entry ? entry->size : std::nullopt;
}

std::shared_ptr<const Raster> CachedPicture(std::string_view path, int minWidth, int minHeight) {
  const auto identity = Identify(path);
  if (!identity) return nullptr;
  auto known = TheCache().Find(*identity);
  if (!known) known = Probe(path, *identity);
  if (!known || !known->size || known->undecodable) return nullptr;
  const int wanted =
      known->jpeg ? JpegScaleNumerator(known->size->width, known->size->height, minWidth, minHeight)
                  : 8;
  if (known->raster && known->scale == wanted) return known->raster;

  // A JPEG, whose probe read its header only: decoded now, as it is read, at the scale
  // the rectangle needs.
  InputFile file = InputFile::Open(path);
  if (file.status() != InputFile::Status::kOpen) return nullptr;
  ByteSource source(file);
  auto decoded = DecodePicture(source, {minWidth, minHeight});
  if (source.readFailed()) return nullptr;
  Entry entry = std::move(*known);
  entry.raster = nullptr;
  entry.undecodable = !decoded;
  if (decoded) {
    entry.scale = wanted;
    entry.raster = std::make_shared<const Raster>(std::move(*decoded));
  }
  auto raster = entry.raster;
  StoreIfUnchanged(path, std::move(entry));
  return raster;
}

}  // namespace bj::imaging
