/*
 * Keeps built navigation tiles on disk so that the same geometry and settings need not be built
 * twice. Key hashes those inputs into a number that names the file; Load looks for it, and after a
 * miss the caller can build the tile and hand it to Store under the same key. Failures are quiet:
 * Load returns false and Store leaves no new entry. An empty folder path turns both off, so
 * SetFolder has to come first.
 */
#include "platform/nav/nav_cache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

namespace squall {
namespace {

constexpr char kMagic[8] = {'S', 'Q', 'N', 'A', 'V', 'T', 'L', '1'};

struct FileHeader {
  char magic[8];
  uint64_t key;
  uint64_t size;
  uint64_t checksum;  // of the tile bytes: a torn or damaged file is rebuilt, not trusted
};

std::string& FolderPath() {
  static std::string folder;
  return folder;
}

// FNV-1a over raw bytes: stable from run to run and machine to machine of one byte order.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  }
  // The count goes in first so that moving an item from the end of one span to the start of the
  // next changes the hashed bytes.
  template <typename T>
  void AddSpan(std::span<const T> items) {
    const uint64_t count = items.size();
    Add(&count, sizeof count);
    Add(items.data(), items.size_bytes());
  }
};

std::filesystem::path PathOf(uint64_t key) {
  char name[32];
  // Always 16 hex digits, so key 255 becomes 00000000000000ff.navtile; with the terminator that is
  // 25 characters.
  std::snprintf(name, sizeof name, "%016llx.navtile", static_cast<unsigned long long>(key));
  return std::filesystem::path(FolderPath()) / name;
}

}  // namespace

void NavCache::SetFolder(std::string folder) {
  FolderPath() = std::move(folder);
}

const std::string& NavCache::Folder() {
  return FolderPath();
}

uint64_t NavCache::Key(const NavGeometry& geometry, const NavBuildSettings& settings) {
  Hasher hasher;
  // A Detour upgrade with a new mesh version, or a settings struct of another size, changes the
  // hashed bytes, so older files are no longer looked up.
  const int format[] = {DT_NAVMESH_VERSION, static_cast<int>(sizeof(NavBuildSettings))};
  hasher.Add(format, sizeof format);
  hasher.Add(&settings, sizeof settings);
  hasher.AddSpan(geometry.Vertices());
  hasher.AddSpan(geometry.Indices());
  hasher.AddSpan(geometry.Surfaces());
  return hasher.h;
}

bool NavCache::Load(uint64_t key, NavTileData* out) {
  if (FolderPath().empty()) return false;
  std::ifstream in(PathOf(key), std::ios::binary);
  FileHeader header{};
  // A missing file also ends here, because reading from a stream that failed to open fails.
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return false;
  // The size is checked before it is used to allocate. The 256 MiB limit also guarantees that it
  // fits the int below.
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.key != key ||
      header.size == 0 || header.size > (256u << 20)) {
    return false;
  }
  const auto size = static_cast<int>(header.size);
  auto* data = static_cast<unsigned char*>(dtAlloc(header.size, DT_ALLOC_PERM));
  if (data == nullptr) return false;
  NavTileData tile;
  // The tile owns the buffer before the read, so the early returns below need no cleanup of their
  // own. The caller's tile is assigned only after the checksum matches.
  tile.data.reset(data);
  tile.size = size;
  if (!in.read(reinterpret_cast<char*>(data), size)) return false;
  Hasher check;
  check.Add(data, header.size);
  if (check.h != header.checksum) return false;
  // Detour checks the tile's own magic and version when the mesh takes it.
  *out = std::move(tile);
  return true;
}

void NavCache::Store(uint64_t key, const NavTileData& tile) {
  if (FolderPath().empty() || !tile.data || tile.size <= 0) return;
  std::error_code ec;
  // The error is not examined here: without the folder the stream cannot open, and the test after
  // the writes catches that.
  std::filesystem::create_directories(FolderPath(), ec);
  const std::filesystem::path path = PathOf(key);
  std::filesystem::path temporary = path;
  // Sits beside the final file, so the rename stays within one file system.
  temporary += ".part";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.key = key;
    header.size = static_cast<uint64_t>(tile.size);
    Hasher check;
    check.Add(tile.data.get(), header.size);
    header.checksum = check.h;
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(tile.data.get()), tile.size);
    if (!out) {
      // Closed first because Windows does not normally delete a file that is still open.
      out.close();
      std::filesystem::remove(temporary, ec);
      return;
    }
  }
  // Whole or not at all: a reader never sees half a file.
  std::filesystem::rename(temporary, path, ec);
  if (ec) std::filesystem::remove(temporary, ec);
}

}  // namespace squall
