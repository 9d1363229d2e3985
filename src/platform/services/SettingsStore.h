// The game's persisted state: integers by key ("Level", "SavedLevel", "TotalMoney", and the
// first-time hints already shown, "HintWalk" and its kin).
// Reads come from memory. Every change is written to disk at once and atomically, so a
// crash or power loss at any moment leaves either the old or the new value on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/FileSystem.h"

namespace platform {

class SettingsStore {
 public:
  // The files the store keeps in its folder.
  static constexpr std::string_view kLiveFileName = "settings.dat";
  static constexpr std::string_view kBackupFileName = "settings.bak";
  static constexpr std::string_view kTempFileName = "settings.tmp";
  // A settings file larger than this is damaged, not read: the game's own files hold a few
  // dozen keys in well under a kilobyte, and every commit rewrites the whole store.
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;
  // Damaged copies kept of each file; setting one more aside removes the oldest.
  static constexpr size_t kKeptDamagedCopies = 20;

  using Values = std::map<std::string, int, std::less<>>;
  // What a commit tells its listener: kStarting before it touches the disk, then kSaved once
  // it is durable (SetInt returns true) or kFailed.
  enum class CommitStage { kStarting, kSaved, kFailed };
  using CommitListener = std::function<void(CommitStage stage, uint64_t generation, const Values& values)>;

  // Opens the store kept in `folder` (created if missing) through `fileSystem`, which
  // must outlive the store. Loads the newest readable generation. A damaged file is
  // logged and renamed aside ("settings.dat.damaged-1", numbered on from the highest copy
  // there), never overwritten; anything but a regular file of at most kMaxFileBytes counts
  // as damaged. With nothing readable the store starts empty and says so. A fresh folder
  // starts empty silently.
  SettingsStore(std::string folder, FileSystem& fileSystem);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The value stored under `key`, or 0 when there is none.
  int GetInt(std::string_view key) const;
  // True when a value is stored under `key`.
  bool HasKey(std::string_view key) const;
  // Stores `value` under `key` and commits the whole store to disk before returning.
  // Returns false when the key is rejected (logged, nothing changes) or the commit
  // failed (logged; the old file stays intact, the new value is kept in memory and the
  // next successful commit writes it).
  bool SetInt(std::string_view key, int value);
  // Removes every key and commits, with the same failure rules as SetInt.
  bool DeleteAll();

  // The generation loaded or last committed (0: none yet), and every value held.
  uint64_t generation() const { return generation_; }
  const Values& values() const { return values_; }
  // Tells `listener` (empty: nobody) of every commit from now on.
  void SetCommitListener(CommitListener listener) { listener_ = std::move(listener); }

  // "{HintWalk 1, Level 4}": the keys in order, each with its value.
  static std::string Describe(const Values& values);

  // True for keys the file can hold: non-empty, without spaces or control characters.
  static bool IsValidKey(std::string_view key);

  // The store the game uses. Until one is installed, an in-memory store that never
  // touches the disk.
  static SettingsStore& Current();
  // Makes `store` (not owned) the Current() one; nullptr goes back to the in-memory store.
  static void SetCurrent(SettingsStore* store);

 private:
  void Load();
  bool Commit();
  FileStatus WriteDurably(const std::string& path, std::string_view text);
  // Renames a damaged file to "<name>.damaged-<n>", n one past the highest copy there, so
  // it is never overwritten, then removes the oldest copies past kKeptDamagedCopies.
  void MoveAside(const std::string& path);
  std::string PathOf(std::string_view fileName) const;

  std::string folder_;
  FileSystem& fileSystem_;
  Values values_;
  // Generation of the newest good file on disk; the next commit writes one more.
  uint64_t generation_ = 0;
  // True when the live file holds generation_, so it may become the backup.
  bool liveIsCurrent_ = false;
  CommitListener listener_;
};

}  // namespace platform
