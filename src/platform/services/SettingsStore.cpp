// Settings store: design note
//
// Requirements. A few integers by key, read from memory. Every change reaches the disk
// before SetInt returns, and a crash or power loss at any instant leaves the store
// readable with either the old or the new value, with every other key intact. A good
// generation on disk is never replaced by an empty store; damaged files are kept aside
// for inspection, never overwritten. Write errors (full disk, failing fsync or rename)
// are logged and leave the previous file in place; the game goes on with the values in
// memory, and the next successful commit writes all of them.
//
// File format (text, one record per line, '\n' endings, keys sorted):
//   BadgeAndHomeSettings 1
//   generation 12
//   Level 3
//   TotalMoney 1500
//   checksum 1a2b3c4d
// The checksum is the CRC-32 (the zlib polynomial) of every byte before the checksum
// line, as 8 lowercase hex digits. The last line must be complete, so a file cut short
// anywhere is detected. Keys are non-empty and hold no spaces or control characters.
//
// Files: settings.dat (live), settings.bak (the generation before it), settings.tmp (a
// commit in progress), settings.dat.damaged-<n> / settings.bak.damaged-<n> (set aside).
//
// Commit of generation G+1 while the live file holds G and the backup G-1:
//   1. write settings.tmp in full, fsync it, close it;
//   2. rename settings.dat -> settings.bak     (only when the live file holds G);
//   3. rename settings.tmp -> settings.dat;
//   4. fsync the folder.
// Why a crash anywhere is safe. Before step 2 nothing but the temp file changed, and the
// temp file is ignored and removed on opening. Step 1 completes before any rename, so
// whatever name the new bytes end up under, they are already on the disk. Each rename is
// atomic, but until step 4 the disk may keep either, both or neither: neither (live G),
// step 2 alone (no live file, backup G: the opener falls back to the backup), step 3
// alone (live G+1, backup G-1), or both (live G+1, backup G). Each reads as G or G+1.
// After step 4 the commit is durable.
//
// Step 2 runs only when the live file holds the newest generation. Otherwise (the live
// file was damaged and set aside, is missing, or holds an older generation than the
// backup) the backup is the only good copy, so the commit skips step 2 and leaves it in
// place; step 3 then replaces whatever the live file is. That is also why a damaged live
// file is renamed aside on opening: rotating it into the backup would destroy the last
// good generation.
//
// Failures. A failed step 1 or 2 leaves the disk as it was; a failed step 3 renames the
// backup back to the live name. Either way the temp file is removed, the error logged,
// and the generation not advanced, so the next commit writes the whole store again. A
// failed step 4 is logged: the new file is in place, but may not survive a power loss.
// A write past the process's file-size limit fails with EFBIG like a full disk (the game
// ignores SIGXFSZ, which would otherwise kill it).
//
// Opening: remove any leftover temp file, read both files, and take the readable one with
// the higher generation (normally the live file). Only a regular file (links followed) of
// at most kMaxFileBytes (4 MiB) is read: a folder, FIFO, device or larger file counts as
// damaged, so a FIFO cannot block the start and a link to an endless device cannot fill
// memory; nor can a huge file make every commit rewrite megabytes. A commit whose file
// would pass the limit fails instead of writing a file the next start would refuse. A
// damaged file is logged and renamed to "<name>.damaged-<n>", n one past the highest number
// there; beyond kKeptDamagedCopies (20) copies of a file, the oldest are removed once the
// new one is in place. With no readable file but a damaged one, start
// empty and say so. With no files at all (a fresh install), start empty silently.
#include "platform/services/SettingsStore.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace platform {

namespace {

constexpr std::string_view kMagic = "BadgeAndHomeSettings";
constexpr int kFormatVersion = 1;
constexpr std::string_view kGenerationTag = "generation ";
constexpr std::string_view kChecksumTag = "checksum ";
constexpr size_t kChecksumDigits = 8;
constexpr std::string_view kDamagedTag = ".damaged-";
// The highest generation a file may hold. No store commits anywhere near this often; the
// bound keeps the counter from wrapping, where a new save would rank below an old file.
constexpr uint64_t kMaxGeneration = 1'000'000'000'000'000'000;

SettingsStore* installedStore = nullptr;

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// CRC-32 as zlib's crc32() computes it.
uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes) {
    crc = kCrcTable[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

std::string Hex32(uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(kChecksumDigits, '0');
  for (size_t i = kChecksumDigits; i > 0; --i, value >>= 4) hex[i - 1] = kDigits[value & 0xFu];
  return hex;
}

template <typename Int>
bool ParseWhole(std::string_view text, Int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end && !text.empty();
}

std::string FileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One generation of the store, as a file holds it.
struct Snapshot {
  uint64_t generation = 0;
  SettingsStore::Values values;
};

std::string Serialize(const SettingsStore::Values& values, uint64_t generation) {
  std::string text;
  text.append(kMagic).append(" ").append(std::to_string(kFormatVersion)).append("\n");
  text.append(kGenerationTag).append(std::to_string(generation)).append("\n");
  for (const auto& [key, value] : values) {
    text.append(key).append(" ").append(std::to_string(value)).append("\n");
  }
  const std::string checksum = Hex32(Crc32(text));
  text.append(kChecksumTag).append(checksum).append("\n");
  return text;
}

// Reads a whole file's text; on failure returns false with what is wrong in `reason`.
bool Parse(std::string_view text, Snapshot& out, std::string& reason) {
  if (text.empty()) {
    reason = "empty file";
    return false;
  }
  const size_t magicEnd = text.find('\n');
  const std::string_view magicLine = text.substr(0, magicEnd);
  const size_t space = magicLine.find(' ');
  if (magicLine.substr(0, space) != kMagic || space == std::string_view::npos) {
    reason = "not a settings file (bad first line)";
    return false;
  }
  int version = 0;
  if (!ParseWhole(magicLine.substr(space + 1), version) || version != kFormatVersion) {
    reason = "unsupported format version \"" + std::string(magicLine.substr(space + 1)) + "\"";
    return false;
  }
  if (text.back() != '\n' || magicEnd == text.size() - 1) {
    reason = "truncated (no checksum line)";
    return false;
  }
  const size_t payloadEnd = text.rfind('\n', text.size() - 2) + 1;
  const std::string_view payload = text.substr(0, payloadEnd);
  const std::string_view checksumLine = text.substr(payloadEnd, text.size() - 1 - payloadEnd);
  if (checksumLine.substr(0, kChecksumTag.size()) != kChecksumTag) {
    reason = "truncated (no checksum line)";
    return false;
  }
  const std::string_view checksumHex = checksumLine.substr(kChecksumTag.size());
  auto isHexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  if (checksumHex.size() != kChecksumDigits ||
      !std::all_of(checksumHex.begin(), checksumHex.end(), isHexDigit)) {
    reason = "malformed checksum line";
    return false;
  }
  uint32_t stored = 0;
  std::from_chars(checksumHex.data(), checksumHex.data() + checksumHex.size(), stored, 16);
  if (stored != Crc32(payload)) {
    reason = "checksum mismatch";
    return false;
  }

  // The checksum matched, so what follows is what some commit wrote; checking it anyway
  // keeps a hand-edited file with a recomputed checksum from loading nonsense.
  Snapshot snapshot;
  size_t lineStart = magicEnd + 1;
  int lineNumber = 1;
  bool haveGeneration = false;
  while (lineStart < payloadEnd) {
    const size_t lineEnd = payload.find('\n', lineStart);
    const std::string_view line = payload.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    ++lineNumber;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (!haveGeneration) {
      if (line.substr(0, kGenerationTag.size()) != kGenerationTag ||
          !ParseWhole(line.substr(kGenerationTag.size()), snapshot.generation)) {
        reason = where + "expected \"generation <number>\"";
        return false;
      }
      if (snapshot.generation > kMaxGeneration) {
        reason = where + "generation past " + std::to_string(kMaxGeneration);
        return false;
      }
      haveGeneration = true;
      continue;
    }
    const size_t keyEnd = line.find(' ');
    const std::string_view key = line.substr(0, keyEnd);
    int value = 0;
    if (keyEnd == std::string_view::npos || !SettingsStore::IsValidKey(key) ||
        !ParseWhole(line.substr(keyEnd + 1), value)) {
      reason = where + "expected \"<key> <integer>\"";
      return false;
    }
    if (!snapshot.values.emplace(std::string(key), value).second) {
      reason = where + "duplicate key \"" + std::string(key) + "\"";
      return false;
    }
  }
  if (!haveGeneration) {
    reason = "no generation line";
    return false;
  }
  out = std::move(snapshot);
  return true;
}

enum class FileState { kMissing, kDamaged, kGood };

}  // namespace

SettingsStore::SettingsStore(std::string folder, FileSystem& fileSystem)
    : folder_(std::move(folder)), fileSystem_(fileSystem) {
  Load();
}

int SettingsStore::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() ? it->second : 0;
}

bool SettingsStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

bool SettingsStore::SetInt(std::string_view key, int value) {
  if (!IsValidKey(key)) {
    LogError("Settings: rejected key \"" + std::string(key) +
        "\": keys must be non-empty and hold no spaces or control characters");
    return false;
  }
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  return Commit();
}

bool SettingsStore::DeleteAll() {
  values_.clear();
  return Commit();
}

bool SettingsStore::IsValidKey(std::string_view key) {
  if (key.empty()) return false;
  for (char ch : key) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  return true;
}

std::string SettingsStore::Describe(const Values& values) {
  std::string text = "{";
  for (const auto& [key, value] : values) {
    if (text.size() > 1) text += ", ";
    text.append(key).append(" ").append(std::to_string(value));
  }
  return text + "}";
}

SettingsStore& SettingsStore::Current() {
  if (installedStore != nullptr) return *installedStore;
  static NullFileSystem nullFileSystem;
  static SettingsStore memoryStore("", nullFileSystem);
  return memoryStore;
}

void SettingsStore::SetCurrent(SettingsStore* store) { installedStore = store; }

std::string SettingsStore::PathOf(std::string_view fileName) const {
  if (folder_.empty()) return std::string(fileName);
  if (folder_.back() == '/') return folder_ + std::string(fileName);
  return folder_ + "/" + std::string(fileName);
}

void SettingsStore::Load() {
  if (FileStatus made = fileSystem_.CreateDirectories(folder_); !made) {
    LogError("Settings: " + made.error + "; changes will be kept in memory only");
  }
  const std::string temp = PathOf(kTempFileName);
  if (fileSystem_.Exists(temp)) {
    if (FileStatus removed = fileSystem_.Remove(temp); !removed) {
      LogWarning("Settings: could not remove an unfinished save: " + removed.error);
    }
  }

  struct Candidate {
    std::string path;
    FileState state = FileState::kMissing;
    std::string reason;
    Snapshot snapshot;
  };
  auto read = [this](std::string path) {
    Candidate file{std::move(path), FileState::kMissing, {}, {}};
    if (!fileSystem_.Exists(file.path)) return file;
    std::string text;
    if (FileStatus status = fileSystem_.ReadFile(file.path, kMaxFileBytes, text); !status) {
      file.state = FileState::kDamaged;
      file.reason = status.error;
    } else {
      file.state = Parse(text, file.snapshot, file.reason) ? FileState::kGood : FileState::kDamaged;
    }
    return file;
  };
  Candidate live = read(PathOf(kLiveFileName));
  Candidate backup = read(PathOf(kBackupFileName));

  const bool liveGood = live.state == FileState::kGood;
  const bool backupGood = backup.state == FileState::kGood;
  if (liveGood && (!backupGood || live.snapshot.generation >= backup.snapshot.generation)) {
    if (backup.state == FileState::kDamaged) {
      LogWarning("Settings: backup " + backup.path + " is damaged (" + backup.reason +
          "); the live file is good");
      MoveAside(backup.path);
    }
    generation_ = live.snapshot.generation;
    values_ = std::move(live.snapshot.values);
    liveIsCurrent_ = true;
    return;
  }
  if (backupGood) {
    const std::string fallback = "; using backup " + backup.path + " (generation " +
                                 std::to_string(backup.snapshot.generation) + ")";
    if (live.state == FileState::kDamaged) {
      LogWarning("Settings: live file " + live.path + " is damaged (" + live.reason + ")" + fallback);
      MoveAside(live.path);
    } else if (live.state == FileState::kMissing) {
      LogWarning("Settings: live file " + live.path + " is missing" + fallback);
    } else {
      LogWarning("Settings: live file " + live.path + " holds an older generation (" +
          std::to_string(live.snapshot.generation) + ")" + fallback);
    }
    generation_ = backup.snapshot.generation;
    values_ = std::move(backup.snapshot.values);
    liveIsCurrent_ = false;
    return;
  }
  generation_ = 0;
  values_.clear();
  liveIsCurrent_ = false;
  if (live.state == FileState::kMissing && backup.state == FileState::kMissing) return;
  auto describe = [](const Candidate& file) {
    const std::string what = file.state == FileState::kMissing ? "missing" : file.reason;
    return FileName(file.path) + ": " + what;
  };
  LogError("Settings: no readable settings file (" + describe(live) + "; " + describe(backup) +
      "); starting empty");
  if (live.state == FileState::kDamaged) MoveAside(live.path);
  if (backup.state == FileState::kDamaged) MoveAside(backup.path);
}

void SettingsStore::MoveAside(const std::string& path) {
  auto fail = [&path](const std::string& why) {
    LogWarning("Settings: could not move damaged " + path + " aside: " + why);
  };
  std::vector<std::string> names;
  if (FileStatus listed = fileSystem_.ListDirectory(folder_, names); !listed) return fail(listed.error);
  // The copies of this file set aside before, by number: "settings.dat.damaged-7" is 7.
  const std::string prefix = FileName(path) + std::string(kDamagedTag);
  std::vector<std::pair<uint64_t, std::string>> copies;
  for (std::string& name : names) {
    uint64_t n = 0;
    if (name.compare(0, prefix.size(), prefix) == 0 && ParseWhole(std::string_view(name).substr(prefix.size()), n)) {
      copies.emplace_back(n, std::move(name));
    }
  }
  std::sort(copies.begin(), copies.end());
  const uint64_t next = copies.empty() ? 1 : copies.back().first + 1;
  const std::string aside = path + std::string(kDamagedTag) + std::to_string(next);
  // Renaming replaces whatever has the new name, so make sure nothing has.
  if (next == 0 || fileSystem_.Exists(aside)) return fail(aside + " is taken");
  if (FileStatus moved = fileSystem_.Rename(path, aside); !moved) return fail(moved.error);
  if (FileStatus synced = fileSystem_.SyncDirectory(folder_); !synced) LogWarning("Settings: " + synced.error);
  Log("Settings: moved damaged " + path + " aside to " + aside);

  // Only once the new copy is safe: remove the oldest ones past the number kept.
  if (copies.size() < kKeptDamagedCopies) return;
  const size_t surplus = copies.size() - (kKeptDamagedCopies - 1);
  size_t removed = 0;
  for (size_t i = 0; i < surplus; ++i) {
    const std::string old = PathOf(copies[i].second);
    if (FileStatus gone = fileSystem_.Remove(old); !gone) {
      LogWarning("Settings: could not remove an old damaged copy: " + gone.error);
    } else {
      ++removed;
    }
  }
  if (removed > 0) {
    Log("Settings: removed the " + std::to_string(removed) + " oldest damaged copies of " + path + "; the " +
        std::to_string(kKeptDamagedCopies) + " newest are kept");
  }
}

FileStatus SettingsStore::WriteDurably(const std::string& path, std::string_view text) {
  FileHandle handle = kInvalidFileHandle;
  if (FileStatus opened = fileSystem_.OpenForWrite(path, handle); !opened) return opened;
  FileStatus status = FileStatus::Ok();
  while (!text.empty()) {
    size_t written = 0;
    status = fileSystem_.Write(handle, text, written);
    if (!status) break;
    if (written == 0 || written > text.size()) {
      status = FileStatus::Fail("write " + path + ": wrote " + std::to_string(written) + " of " +
                                std::to_string(text.size()) + " bytes");
      break;
    }
    text.remove_prefix(written);
  }
  if (status) status = fileSystem_.Sync(handle);
  FileStatus closed = fileSystem_.Close(handle);
  return status ? closed : status;
}

bool SettingsStore::Commit() {
  const uint64_t next = generation_ + 1;
  const std::string live = PathOf(kLiveFileName);
  const std::string backup = PathOf(kBackupFileName);
  const std::string temp = PathOf(kTempFileName);
  auto tell = [this, next](CommitStage stage) {
    if (listener_) listener_(stage, next, values_);
  };
  auto fail = [&](std::string error) {
    if (FileStatus removed = fileSystem_.Remove(temp); !removed) error += "; " + removed.error;
    LogError("Settings: could not save generation " + std::to_string(next) + " (" + error +
        "); the previous file is kept and the values stay in memory until the next save");
    tell(CommitStage::kFailed);
    return false;
  };

  tell(CommitStage::kStarting);
  if (next > kMaxGeneration) return fail("no generation after " + std::to_string(kMaxGeneration));
  const std::string text = Serialize(values_, next);
  // A file the next start would refuse is no save at all.
  if (text.size() > kMaxFileBytes) {
    return fail("the store would take " + std::to_string(text.size()) + " bytes, more than the limit of " +
                std::to_string(kMaxFileBytes));
  }
  if (FileStatus written = WriteDurably(temp, text); !written) return fail(written.error);
  const bool rotate = liveIsCurrent_ && fileSystem_.Exists(live);
  if (rotate) {
    if (FileStatus rotated = fileSystem_.Rename(live, backup); !rotated) return fail(rotated.error);
  }
  if (FileStatus renamed = fileSystem_.Rename(temp, live); !renamed) {
    std::string error = renamed.error;
    if (rotate) {
      if (FileStatus restored = fileSystem_.Rename(backup, live); !restored) {
        // The backup now holds generation_ and is the only good copy: keep it there.
        liveIsCurrent_ = false;
        error += "; putting the live file back failed too: " + restored.error;
      }
    }
    return fail(error);
  }
  generation_ = next;
  liveIsCurrent_ = true;
  if (FileStatus synced = fileSystem_.SyncDirectory(folder_); !synced) {
    LogWarning("Settings: saved generation " + std::to_string(next) + " but " + synced.error +
        "; it may not survive a power loss");
    tell(CommitStage::kFailed);
    return false;
  }
  tell(CommitStage::kSaved);
  return true;
}

}  // namespace platform
