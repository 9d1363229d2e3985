#include "platform/services/SettingsStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

const std::string kFolder = "/save";
const std::string kLive = "/save/settings.dat";
const std::string kBackup = "/save/settings.bak";
const std::string kTemp = "/save/settings.tmp";

// Thrown by MemoryFileSystem when the power goes out.
struct SimulatedCrash {};

// A file system in one folder, in memory, that models what survives a power loss. Each
// file's bytes reach the disk at Sync; until then a crash reverts them to what was last
// synced, or leaves the first half of the new bytes (a torn write). Name changes
// (creations, renames, removals) reach the disk in order at SyncDirectory; a crash keeps
// any prefix of the ones made since, as a journalling file system would.
class MemoryFileSystem final : public FileSystem {
 public:
  enum class Op { kRead, kOpen, kWrite, kSync, kClose, kRename, kRemove, kSyncDirectory };
  enum class Loss { kRevert, kTorn };

  // The call `n` calls from now (0: the next one) throws SimulatedCrash instead of running.
  void CrashAtCall(int n) { crashAt_ = calls_ + n; }
  // The `nth` call of `op` from now (0: the next one) fails with `error`.
  void FailCall(Op op, int error, int nth = 0) {
    faults_.push_back({op, callsOf_[op] + nth, error});
  }
  // Writes past this many more bytes come up short, then fail with ENOSPC.
  void SetFreeSpace(size_t bytes) { freeSpace_ = bytes; }
  // The next write stores only half its bytes (and says so), as a signal can cause.
  void ShortenNextWrite() { shortenNextWrite_ = true; }
  void ClearFaults() {
    faults_.clear();
    freeSpace_.reset();
    shortenNextWrite_ = false;
  }

  // Name changes a crash now could keep or lose.
  size_t UnsyncedNameChanges() const { return unsyncedNames_.size(); }

  // Power returns after a crash: the first `keptNameChanges` unsynced name changes
  // survive, unsynced bytes are lost as `loss` says, and open files and faults are gone.
  void Reboot(size_t keptNameChanges, Loss loss) {
    names_ = syncedNames_;
    for (size_t i = 0; i < keptNameChanges && i < unsyncedNames_.size(); ++i) {
      Apply(unsyncedNames_[i], names_);
    }
    syncedNames_ = names_;
    unsyncedNames_.clear();
    for (auto& [id, file] : files_) {
      if (file.bytes == file.syncedBytes) continue;
      if (loss == Loss::kRevert) {
        file.bytes = file.syncedBytes;
      } else {
        file.bytes.resize(file.bytes.size() / 2);
      }
      file.syncedBytes = file.bytes;
    }
    open_.clear();
    crashAt_.reset();
    ClearFaults();
  }

  std::optional<std::string> Contents(const std::string& path) const {
    auto it = names_.find(path);
    if (it == names_.end()) return std::nullopt;
    return files_.at(it->second).bytes;
  }
  // Replaces or creates `path` with `bytes`, durably, as another program would.
  void Put(const std::string& path, std::string bytes) {
    auto it = names_.find(path);
    const int id = it != names_.end() ? it->second : nextId_++;
    files_[id] = {bytes, bytes};
    names_[path] = id;
    syncedNames_[path] = id;
  }
  // Deletes `path` durably, as another program would.
  void Erase(const std::string& path) {
    names_.erase(path);
    syncedNames_.erase(path);
  }
  void Swap(const std::string& a, const std::string& b) {
    std::swap(names_.at(a), names_.at(b));
    std::swap(syncedNames_.at(a), syncedNames_.at(b));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, id] : names_) names.push_back(name);
    return names;
  }

  bool Exists(const std::string& path) override {
    Step();
    return names_.count(path) != 0;
  }
  FileStatus ReadFile(const std::string& path, std::string& contents) override {
    Step();
    if (int error = Fault(Op::kRead)) return Failure(error, "read", path);
    auto it = names_.find(path);
    if (it == names_.end()) return Failure(ENOENT, "open", path);
    contents = files_[it->second].bytes;
    return FileStatus::Ok();
  }
  FileStatus CreateDirectories(const std::string&) override {
    Step();
    return FileStatus::Ok();
  }
  FileStatus OpenForWrite(const std::string& path, FileHandle& handle) override {
    Step();
    if (int error = Fault(Op::kOpen)) return Failure(error, "open", path);
    auto it = names_.find(path);
    int id;
    if (it != names_.end()) {
      id = it->second;
      files_[id].bytes.clear();
    } else {
      id = nextId_++;
      files_[id] = {};
      Change({"", path, id});
    }
    handle = nextHandle_++;
    open_[handle] = {path, id};
    return FileStatus::Ok();
  }
  FileStatus Write(FileHandle handle, std::string_view data, size_t& written) override {
    Step();
    written = 0;
    auto it = open_.find(handle);
    if (it == open_.end()) return Failure(EBADF, "write", "handle");
    if (int error = Fault(Op::kWrite)) return Failure(error, "write", it->second.path);
    size_t n = data.size();
    if (shortenNextWrite_ && n > 1) n /= 2;
    shortenNextWrite_ = false;
    if (freeSpace_) {
      if (*freeSpace_ == 0) return Failure(ENOSPC, "write", it->second.path);
      n = std::min(n, *freeSpace_);
      *freeSpace_ -= n;
    }
    files_[it->second.id].bytes.append(data.substr(0, n));
    written = n;
    return FileStatus::Ok();
  }
  FileStatus Sync(FileHandle handle) override {
    Step();
    auto it = open_.find(handle);
    if (it == open_.end()) return Failure(EBADF, "fsync", "handle");
    if (int error = Fault(Op::kSync)) return Failure(error, "fsync", it->second.path);
    File& file = files_[it->second.id];
    file.syncedBytes = file.bytes;
    return FileStatus::Ok();
  }
  FileStatus Close(FileHandle handle) override {
    Step();
    auto it = open_.find(handle);
    if (it == open_.end()) return Failure(EBADF, "close", "handle");
    const std::string path = it->second.path;
    open_.erase(it);
    if (int error = Fault(Op::kClose)) return Failure(error, "close", path);
    return FileStatus::Ok();
  }
  FileStatus Rename(const std::string& from, const std::string& to) override {
    Step();
    if (int error = Fault(Op::kRename)) return Failure(error, "rename", from + " -> " + to);
    auto it = names_.find(from);
    if (it == names_.end()) return Failure(ENOENT, "rename", from + " -> " + to);
    Change({from, to, it->second});
    return FileStatus::Ok();
  }
  FileStatus Remove(const std::string& path) override {
    Step();
    if (int error = Fault(Op::kRemove)) return Failure(error, "remove", path);
    auto it = names_.find(path);
    if (it != names_.end()) Change({path, "", it->second});
    return FileStatus::Ok();
  }
  FileStatus SyncDirectory(const std::string& dir) override {
    Step();
    if (int error = Fault(Op::kSyncDirectory)) return Failure(error, "fsync folder", dir);
    syncedNames_ = names_;
    unsyncedNames_.clear();
    return FileStatus::Ok();
  }

 private:
  struct File {
    std::string bytes;
    std::string syncedBytes;
  };
  struct OpenFile {
    std::string path;
    int id = 0;
  };
  // A creation has no `from`, a removal no `to`.
  struct NameChange {
    std::string from;
    std::string to;
    int id = 0;
  };
  struct PlannedFault {
    Op op;
    int call = 0;
    int error = 0;
  };

  static void Apply(const NameChange& change, std::map<std::string, int>& names) {
    if (!change.from.empty()) names.erase(change.from);
    if (!change.to.empty()) names[change.to] = change.id;
  }
  static FileStatus Failure(int error, const std::string& call, const std::string& what) {
    return FileStatus::Fail(call + " " + what + ": " + std::generic_category().message(error));
  }
  void Change(NameChange change) {
    Apply(change, names_);
    unsyncedNames_.push_back(std::move(change));
  }
  void Step() {
    if (crashAt_ && calls_ == *crashAt_) {
      crashAt_.reset();
      throw SimulatedCrash{};
    }
    ++calls_;
  }
  // The errno planned for this call of `op`, or 0.
  int Fault(Op op) {
    const int call = callsOf_[op]++;
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
      if (it->op == op && it->call == call) {
        const int error = it->error;
        faults_.erase(it);
        return error;
      }
    }
    return 0;
  }

  std::map<int, File> files_;
  std::map<std::string, int> names_;
  std::map<std::string, int> syncedNames_;
  std::vector<NameChange> unsyncedNames_;
  std::map<FileHandle, OpenFile> open_;
  int nextId_ = 1;
  FileHandle nextHandle_ = 3;

  int calls_ = 0;
  std::optional<int> crashAt_;
  std::map<Op, int> callsOf_;
  std::vector<PlannedFault> faults_;
  std::optional<size_t> freeSpace_;
  bool shortenNextWrite_ = false;
};

using Op = MemoryFileSystem::Op;
using Loss = MemoryFileSystem::Loss;

class SettingsStoreTest : public testing::Test {
 protected:
  void SetUp() override { DebugLog::Get().Clear(); }

  std::unique_ptr<SettingsStore> Open() { return std::make_unique<SettingsStore>(kFolder, fs_); }

  // Leaves generation 2 live (Level 3, TotalMoney 100) and generation 1 as the backup.
  void SaveTwoGenerations() {
    SettingsStore store(kFolder, fs_);
    store.SetInt("TotalMoney", 100);
    store.SetInt("Level", 3);
  }

  // Leaves the backup holding Level 3 and TotalMoney 100, under a live file with Level 99.
  void SaveGoodBackup() {
    SettingsStore store(kFolder, fs_);
    store.SetInt("TotalMoney", 100);
    store.SetInt("Level", 3);
    store.SetInt("Level", 99);
  }

  MemoryFileSystem fs_;
};

// --- Round trip ------------------------------------------------------------------------

TEST_F(SettingsStoreTest, FreshFolderStartsEmptyWithoutComplaint) {
  auto store = Open();
  EXPECT_EQ(store->GetInt("Level"), 0);
  EXPECT_FALSE(store->HasKey("Level"));
  EXPECT_TRUE(DebugLog::Get().Lines().empty());
}

TEST_F(SettingsStoreTest, ValuesSurviveReopen) {
  // Keys that look like the file's own header and footer words must stay plain keys.
  const std::map<std::string, int> values = {
      {"Level", 7},      {"SavedLevel", 0},  {"TotalMoney", INT_MAX},
      {"Debt", INT_MIN}, {"generation", -1}, {"checksum", 12},
      {"BadgeAndHomeSettings", 2},           {"Geld\xE2\x82\xAC", 5}};
  {
    auto store = Open();
    store->SetInt("Level", 1);
    for (const auto& [key, value] : values) EXPECT_TRUE(store->SetInt(key, value)) << key;
  }
  auto reopened = Open();
  for (const auto& [key, value] : values) {
    EXPECT_TRUE(reopened->HasKey(key)) << key;
    EXPECT_EQ(reopened->GetInt(key), value) << key;
  }
  EXPECT_EQ(reopened->GetInt("Absent"), 0);
  EXPECT_FALSE(reopened->HasKey("Absent"));
  EXPECT_TRUE(DebugLog::Get().Lines().empty());
}

TEST_F(SettingsStoreTest, DeleteAllSurvivesReopen) {
  SaveTwoGenerations();
  EXPECT_TRUE(Open()->DeleteAll());
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("Level"), 0);
  EXPECT_FALSE(reopened->HasKey("Level"));
  EXPECT_FALSE(reopened->HasKey("TotalMoney"));
  EXPECT_FALSE(DebugLog::Get().Contains("starting empty"));
}

TEST_F(SettingsStoreTest, RejectsKeysThatCannotRoundTrip) {
  const std::vector<std::string> badKeys = {"", "Saved Level", "Level\n", "Level\nchecksum",
                                            "\tLevel", "Level\r", std::string("Lev\0el", 6)};
  auto store = Open();
  store->SetInt("Level", 3);
  for (const std::string& key : badKeys) {
    DebugLog::Get().Clear();
    EXPECT_FALSE(store->SetInt(key, 1)) << key;
    EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_TRUE(DebugLog::Get().Contains("rejected key")) << key;
  }
  DebugLog::Get().Clear();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("Level"), 3);
  EXPECT_TRUE(DebugLog::Get().Lines().empty());
}

TEST_F(SettingsStoreTest, ReadsAFileAsEarlierBuildsWroteIt) {
  fs_.Put(kLive,
          "BadgeAndHomeSettings 1\n"
          "generation 7\n"
          "Level 3\n"
          "SavedLevel 2\n"
          "TotalMoney 1500\n"
          "checksum 85236b84\n");
  auto store = Open();
  EXPECT_EQ(store->GetInt("Level"), 3);
  EXPECT_EQ(store->GetInt("SavedLevel"), 2);
  EXPECT_EQ(store->GetInt("TotalMoney"), 1500);
  EXPECT_TRUE(DebugLog::Get().Lines().empty());
}

// --- Choosing between the live file and the backup ---------------------------------------

TEST_F(SettingsStoreTest, TakesTheBackupWhenItHoldsTheNewerGeneration) {
  SaveGoodBackup();
  fs_.Swap(kLive, kBackup);  // live: Level 3 (generation 2), backup: Level 99 (generation 3)
  auto store = Open();
  EXPECT_EQ(store->GetInt("Level"), 99);
  // The next commit must not rotate the stale live file over the newer backup.
  store->SetInt("SavedLevel", 1);
  fs_.Put(kLive, "damaged");
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("Level"), 99);
}

TEST_F(SettingsStoreTest, MissingLiveFileFallsBackToTheBackup) {
  SaveGoodBackup();
  fs_.Erase(kLive);
  auto store = Open();
  EXPECT_EQ(store->GetInt("Level"), 3);
  EXPECT_EQ(store->GetInt("TotalMoney"), 100);
  EXPECT_TRUE(DebugLog::Get().Contains("is missing; using backup"));
}

TEST_F(SettingsStoreTest, UnreadableLiveFileFallsBackToTheBackup) {
  SaveGoodBackup();
  fs_.FailCall(Op::kRead, EIO);  // the first read is of the live file
  auto store = Open();
  EXPECT_EQ(store->GetInt("Level"), 3);
  EXPECT_TRUE(DebugLog::Get().Contains("settings.dat: Input/output error"));
  EXPECT_TRUE(fs_.Contents(kLive + ".damaged-1").has_value());
}

struct Damage {
  const char* name;
  std::string (*apply)(std::string good);
};

std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

constexpr char kGarbage[] = "\x7F" "ELF\x02\x01\x01\x00\xFF\xFE not settings at all";

const Damage kDamages[] = {
    {"TruncatedToHalf", [](std::string good) { return good.substr(0, good.size() / 2); }},
    {"LastByteCut", [](std::string good) { return good.substr(0, good.size() - 1); }},
    {"ChecksumLineCut", [](std::string good) { return good.substr(0, good.rfind("checksum")); }},
    {"FlippedBit", [](std::string good) {
       good[good.size() / 2] = static_cast<char>(good[good.size() / 2] ^ 0x04);
       return good;
     }},
    {"ValueChanged", [](std::string good) { return ReplaceFirst(good, "Level 99", "Level 98"); }},
    {"ChecksumChanged", [](std::string good) {
       const size_t digit = good.size() - 2;
       good[digit] = good[digit] == '0' ? '1' : '0';
       return good;
     }},
    {"BadMagic", [](std::string good) { return "X" + good.substr(1); }},
    {"NewerVersion",
     [](std::string good) { return ReplaceFirst(good, "Settings 1\n", "Settings 2\n"); }},
    {"LineAppended", [](std::string good) { return good + "Level 5\n"; }},
    {"Empty", [](std::string) { return std::string(); }},
    {"Garbage", [](std::string) { return std::string(kGarbage, sizeof kGarbage - 1); }},
};

void PrintTo(const Damage& param, std::ostream* out) { *out << param.name; }
std::string DamageName(const testing::TestParamInfo<Damage>& info) { return info.param.name; }

class DamagedLiveFileTest : public SettingsStoreTest,
                            public testing::WithParamInterface<Damage> {};

TEST_P(DamagedLiveFileTest, FallsBackToTheBackupAndSetsTheLiveFileAside) {
  SaveGoodBackup();
  const std::string goodBackup = *fs_.Contents(kBackup);
  const std::string damaged = GetParam().apply(*fs_.Contents(kLive));
  fs_.Put(kLive, damaged);

  auto store = Open();
  EXPECT_EQ(store->GetInt("Level"), 3);
  EXPECT_EQ(store->GetInt("TotalMoney"), 100);
  EXPECT_TRUE(DebugLog::Get().Contains("settings.dat is damaged"));
  EXPECT_TRUE(DebugLog::Get().Contains("using backup"));
  EXPECT_EQ(fs_.Contents(kLive + ".damaged-1"), damaged);

  // Two more commits: the good backup must survive the first, not be replaced by the
  // damaged file, and the damaged copy must survive both.
  EXPECT_TRUE(store->SetInt("Level", 5));
  EXPECT_EQ(fs_.Contents(kBackup), goodBackup);
  EXPECT_TRUE(store->SetInt("Level", 6));
  EXPECT_EQ(fs_.Contents(kLive + ".damaged-1"), damaged);
  DebugLog::Get().Clear();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("Level"), 6);
  EXPECT_EQ(reopened->GetInt("TotalMoney"), 100);
  EXPECT_TRUE(DebugLog::Get().Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedLiveFileTest, testing::ValuesIn(kDamages), DamageName);

// --- Nothing readable --------------------------------------------------------------------

struct Unreadable {
  const char* name;
  std::optional<std::string> live;    // nullopt: no live file
  std::optional<std::string> backup;  // nullopt: no backup
};

const Unreadable kUnreadables[] = {
    {"BothGarbage", "garbage one", "garbage two"},
    {"BothEmpty", "", ""},
    {"LiveTruncatedNoBackup", "BadgeAndHomeSettings 1\ngenera", std::nullopt},
    {"NoLiveBackupDamaged", std::nullopt, "BadgeAndHomeSettings 1\ngeneration 1\nchecksum 0"},
};

class NoReadableFileTest : public SettingsStoreTest,
                           public testing::WithParamInterface<Unreadable> {};

TEST_P(NoReadableFileTest, StartsEmptySaysSoAndKeepsTheDamagedFilesAside) {
  const Unreadable& files = GetParam();
  if (files.live) fs_.Put(kLive, *files.live);
  if (files.backup) fs_.Put(kBackup, *files.backup);

  auto store = Open();
  EXPECT_FALSE(store->HasKey("Level"));
  EXPECT_FALSE(store->HasKey("TotalMoney"));
  EXPECT_EQ(DebugLog::Get().Count("starting empty"), 1);
  EXPECT_EQ(fs_.Contents(kLive + ".damaged-1"), files.live);
  EXPECT_EQ(fs_.Contents(kBackup + ".damaged-1"), files.backup);

  // Enough commits to rotate through both names; the damaged copies stay as they were.
  store->SetInt("Level", 5);
  store->SetInt("Level", 6);
  store->SetInt("Level", 7);
  EXPECT_EQ(fs_.Contents(kLive + ".damaged-1"), files.live);
  EXPECT_EQ(fs_.Contents(kBackup + ".damaged-1"), files.backup);
  DebugLog::Get().Clear();
  EXPECT_EQ(Open()->GetInt("Level"), 7);
  EXPECT_TRUE(DebugLog::Get().Lines().empty());
}

void PrintTo(const Unreadable& param, std::ostream* out) { *out << param.name; }
std::string UnreadableName(const testing::TestParamInfo<Unreadable>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Files, NoReadableFileTest, testing::ValuesIn(kUnreadables),
                         UnreadableName);

TEST_F(SettingsStoreTest, DamagedCopiesNeverReplaceEachOther) {
  fs_.Put(kLive, "first damage");
  fs_.Put(kBackup, "first backup damage");
  Open()->SetInt("Level", 1);
  fs_.Put(kLive, "second damage");
  fs_.Put(kBackup, "second backup damage");
  Open();
  EXPECT_EQ(fs_.Contents(kLive + ".damaged-1"), "first damage");
  EXPECT_EQ(fs_.Contents(kLive + ".damaged-2"), "second damage");
  EXPECT_EQ(fs_.Contents(kBackup + ".damaged-1"), "first backup damage");
  EXPECT_EQ(fs_.Contents(kBackup + ".damaged-2"), "second backup damage");
}

// --- Crashes -----------------------------------------------------------------------------

// What is on disk when the game starts, and what it should read from it.
struct StartState {
  const char* name;
  void (*prepare)(MemoryFileSystem& fs);
  int level;       // the Level the store loads
  int totalMoney;  // 0: no TotalMoney key
};

void Commit(MemoryFileSystem& fs, std::initializer_list<std::pair<const char*, int>> writes) {
  SettingsStore store(kFolder, fs);
  for (const auto& [key, value] : writes) store.SetInt(key, value);
}

const StartState kStartStates[] = {
    {"FreshInstall", [](MemoryFileSystem&) {}, 0, 0},
    {"LiveOnly",
     [](MemoryFileSystem& fs) {
       Commit(fs, {{"TotalMoney", 100}, {"Level", 3}});
       fs.Erase(kBackup);
     },
     3, 100},
    {"LiveAndBackup", [](MemoryFileSystem& fs) { Commit(fs, {{"TotalMoney", 100}, {"Level", 3}}); },
     3, 100},
    {"LiveDamaged",
     [](MemoryFileSystem& fs) {
       Commit(fs, {{"TotalMoney", 100}, {"Level", 3}, {"Level", 99}});
       fs.Put(kLive, "BadgeAndHomeSettings 1\ngeneration 3\nLev");
     },
     3, 100},
    {"LiveMissing",
     [](MemoryFileSystem& fs) {
       Commit(fs, {{"TotalMoney", 100}, {"Level", 3}, {"Level", 99}});
       fs.Erase(kLive);
     },
     3, 100},
    {"BackupNewer",
     [](MemoryFileSystem& fs) {
       Commit(fs, {{"TotalMoney", 100}, {"Level", 1}, {"Level", 3}});
       fs.Swap(kLive, kBackup);
     },
     3, 100},
    {"LeftoverTemp",
     [](MemoryFileSystem& fs) {
       Commit(fs, {{"TotalMoney", 100}, {"Level", 3}});
       fs.Put(kTemp, "BadgeAndHomeSettings 1\ngeneration 3\nLevel 77\n");
     },
     3, 100},
};

class CrashTest : public testing::TestWithParam<StartState> {
 protected:
  void SetUp() override { DebugLog::Get().Clear(); }
};

// The game starts, loads the store and saves Level 4; the power fails at call N, counted
// from the start of the game, and the disk keeps K of the unsynced name changes. However
// N, K and the fate of unsynced bytes fall, the next start reads the old or the new Level
// (the new one if the save had finished), keeps TotalMoney, and goes on saving.
TEST_P(CrashTest, EveryCrashPointReadsTheOldOrTheNewValue) {
  const StartState& start = GetParam();
  constexpr int kNewLevel = 4;
  bool finished = false;
  for (int crashAt = 0; !finished; ++crashAt) {
    ASSERT_LT(crashAt, 500) << "the save never finished";
    size_t nameChanges = 0;
    {
      MemoryFileSystem fs;
      start.prepare(fs);
      fs.CrashAtCall(crashAt);
      try {
        SettingsStore store(kFolder, fs);
        store.SetInt("Level", kNewLevel);
        finished = true;
      } catch (const SimulatedCrash&) {
      }
      nameChanges = fs.UnsyncedNameChanges();
    }
    for (size_t kept = 0; kept <= nameChanges; ++kept) {
      for (Loss loss : {Loss::kRevert, Loss::kTorn}) {
        SCOPED_TRACE(testing::Message() << "crash at call " << crashAt << ", kept " << kept
                                        << " name changes, "
                                        << (loss == Loss::kRevert ? "reverted" : "torn"));
        MemoryFileSystem fs;
        start.prepare(fs);
        fs.CrashAtCall(crashAt);
        try {
          SettingsStore store(kFolder, fs);
          store.SetInt("Level", kNewLevel);
        } catch (const SimulatedCrash&) {
        }
        fs.Reboot(kept, loss);
        DebugLog::Get().Clear();

        SettingsStore store(kFolder, fs);
        const int level = store.GetInt("Level");
        if (finished) {
          EXPECT_EQ(level, kNewLevel);
        } else {
          EXPECT_TRUE(level == start.level || level == kNewLevel) << "Level " << level;
        }
        EXPECT_EQ(store.GetInt("TotalMoney"), start.totalMoney);
        EXPECT_FALSE(DebugLog::Get().Contains("starting empty"));
        EXPECT_FALSE(fs.Contents(kTemp).has_value());

        ASSERT_TRUE(store.SetInt("SavedLevel", 2));
        SettingsStore reopened(kFolder, fs);
        EXPECT_EQ(reopened.GetInt("Level"), level);
        EXPECT_EQ(reopened.GetInt("SavedLevel"), 2);
        EXPECT_EQ(reopened.GetInt("TotalMoney"), start.totalMoney);
      }
    }
  }
}

void PrintTo(const StartState& param, std::ostream* out) { *out << param.name; }
std::string StartStateName(const testing::TestParamInfo<StartState>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(StartStates, CrashTest, testing::ValuesIn(kStartStates), StartStateName);

// --- Write errors ------------------------------------------------------------------------

struct WriteFailure {
  const char* name;
  void (*inject)(MemoryFileSystem& fs);
  const char* logged;        // part of the log line
  int levelOnDisk;           // what a reopen reads after the failed save of Level 4 over 3
  bool liveFileKept = true;  // false: the reopen has to fall back to the backup
};

const WriteFailure kWriteFailures[] = {
    {"DiskFull", [](MemoryFileSystem& fs) { fs.SetFreeSpace(0); }, "No space left on device", 3},
    {"ShortWriteThenDiskFull", [](MemoryFileSystem& fs) { fs.SetFreeSpace(10); },
     "No space left on device", 3},
    {"OpenFails", [](MemoryFileSystem& fs) { fs.FailCall(Op::kOpen, EACCES); },
     "Permission denied", 3},
    {"WriteFails", [](MemoryFileSystem& fs) { fs.FailCall(Op::kWrite, EIO); },
     "write /save/settings.tmp: Input/output error", 3},
    {"FileSyncFails", [](MemoryFileSystem& fs) { fs.FailCall(Op::kSync, EIO); },
     "fsync /save/settings.tmp: Input/output error", 3},
    {"CloseFails", [](MemoryFileSystem& fs) { fs.FailCall(Op::kClose, EIO); },
     "Input/output error", 3},
    {"RotatingTheLiveFileFails", [](MemoryFileSystem& fs) { fs.FailCall(Op::kRename, EIO, 0); },
     "rename /save/settings.dat -> /save/settings.bak: Input/output error", 3},
    {"RenamingTheNewFileFails", [](MemoryFileSystem& fs) { fs.FailCall(Op::kRename, EROFS, 1); },
     "Read-only file system", 3},
    {"RenamingAndPuttingBackFail",
     [](MemoryFileSystem& fs) {
       fs.FailCall(Op::kRename, EIO, 1);
       fs.FailCall(Op::kRename, EIO, 2);
     },
     "putting the live file back failed", 3, false},
    // The new file is already in place; only its durability is in doubt.
    {"FolderSyncFails", [](MemoryFileSystem& fs) { fs.FailCall(Op::kSyncDirectory, EIO); },
     "may not survive a power loss", 4},
};

class WriteFailureTest : public SettingsStoreTest,
                         public testing::WithParamInterface<WriteFailure> {};

TEST_P(WriteFailureTest, IsLoggedKeepsTheOldFileAndTheNextSaveWritesEverything) {
  const WriteFailure& failure = GetParam();
  auto store = Open();
  store->SetInt("TotalMoney", 100);
  store->SetInt("Level", 3);
  DebugLog::Get().Clear();

  failure.inject(fs_);
  EXPECT_FALSE(store->SetInt("Level", 4));
  EXPECT_EQ(store->GetInt("Level"), 4);
  EXPECT_TRUE(DebugLog::Get().Contains(failure.logged));
  EXPECT_FALSE(fs_.Contents(kTemp).has_value());
  fs_.ClearFaults();
  DebugLog::Get().Clear();
  {
    auto onDisk = Open();
    EXPECT_EQ(onDisk->GetInt("Level"), failure.levelOnDisk);
    EXPECT_EQ(onDisk->GetInt("TotalMoney"), 100);
    EXPECT_EQ(DebugLog::Get().Contains("using backup"), !failure.liveFileKept);
  }

  EXPECT_TRUE(store->SetInt("TotalMoney", 200));
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("Level"), 4);
  EXPECT_EQ(reopened->GetInt("TotalMoney"), 200);
}

void PrintTo(const WriteFailure& param, std::ostream* out) { *out << param.name; }
std::string WriteFailureName(const testing::TestParamInfo<WriteFailure>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Failures, WriteFailureTest, testing::ValuesIn(kWriteFailures),
                         WriteFailureName);

TEST_F(SettingsStoreTest, ShortWriteIsFinishedByTheNextWrite) {
  auto store = Open();
  fs_.ShortenNextWrite();
  EXPECT_TRUE(store->SetInt("Level", 4));
  EXPECT_EQ(Open()->GetInt("Level"), 4);
  EXPECT_TRUE(DebugLog::Get().Lines().empty());
}

// --- The real file system ------------------------------------------------------------------

class PosixSettingsStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    DebugLog::Get().Clear();
    root_ = std::filesystem::path(testing::TempDir()) /
            ("settings_store_test_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    folder_ = (root_ / "data" / "save").string();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;
  std::string folder_;
  PosixFileSystem fs_;
};

TEST_F(PosixSettingsStoreTest, RoundTripInANewFolder) {
  {
    SettingsStore store(folder_, fs_);
    EXPECT_TRUE(store.SetInt("Level", 3));
    EXPECT_TRUE(store.SetInt("TotalMoney", 1500));
    EXPECT_TRUE(store.SetInt("Level", 4));
  }
  PosixFileSystem otherFs;
  SettingsStore reopened(folder_, otherFs);
  EXPECT_EQ(reopened.GetInt("Level"), 4);
  EXPECT_EQ(reopened.GetInt("TotalMoney"), 1500);
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/settings.bak"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/settings.tmp"));
  EXPECT_TRUE(DebugLog::Get().Lines().empty());
}

TEST_F(PosixSettingsStoreTest, DamagedLiveFileFallsBackToTheBackup) {
  {
    SettingsStore store(folder_, fs_);
    store.SetInt("Level", 3);
    store.SetInt("Level", 4);
  }
  std::ofstream(folder_ + "/settings.dat", std::ios::trunc) << "BadgeAndHomeSettings 1\ngener";
  SettingsStore reopened(folder_, fs_);
  EXPECT_EQ(reopened.GetInt("Level"), 3);
  EXPECT_TRUE(DebugLog::Get().Contains("using backup"));
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/settings.dat.damaged-1"));
  EXPECT_TRUE(reopened.SetInt("Level", 5));
  EXPECT_EQ(SettingsStore(folder_, fs_).GetInt("Level"), 5);
}

TEST_F(PosixSettingsStoreTest, ErrorsNameTheCause) {
  std::filesystem::create_directories(root_);
  std::ofstream(root_ / "data") << "a file where the folder should be";
  SettingsStore store(folder_, fs_);
  EXPECT_FALSE(store.SetInt("Level", 3));
  EXPECT_EQ(store.GetInt("Level"), 3);
  EXPECT_TRUE(DebugLog::Get().Contains("Not a directory"));
}

// --- The process-wide store ----------------------------------------------------------------

TEST(SettingsStoreCurrentTest, IsAnInMemoryStoreUntilOneIsInstalled) {
  SettingsStore::SetCurrent(nullptr);
  SettingsStore& memory = SettingsStore::Current();
  EXPECT_TRUE(memory.SetInt("Level", 2));
  EXPECT_EQ(SettingsStore::Current().GetInt("Level"), 2);

  MemoryFileSystem fs;
  SettingsStore installed(kFolder, fs);
  SettingsStore::SetCurrent(&installed);
  SettingsStore::Current().SetInt("Level", 7);
  EXPECT_TRUE(fs.Contents(kLive).has_value());
  EXPECT_EQ(memory.GetInt("Level"), 2);

  SettingsStore::SetCurrent(nullptr);
  EXPECT_EQ(&SettingsStore::Current(), &memory);
  memory.DeleteAll();
}

}  // namespace
}  // namespace platform
