#include "platform/services/SettingsStore.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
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
// file's bytes reach the disk at Sync; until then a crash leaves them as one of the four
// Loss kinds says. Name changes (creations, renames, removals) reach the disk at
// SyncDirectory; until then a crash may keep any of them and lose the others, as a file
// system that writes its folder updates in any order may. A copy of the object is a copy of
// the machine, so one crash can be rebooted in every way.
class MemoryFileSystem final : public FileSystem {
 public:
  enum class Op { kRead, kList, kOpen, kWrite, kSync, kClose, kRename, kRemove, kSyncDirectory };
  // What a crash leaves of the bytes written to a file since its last Sync. The last three
  // keep the first half of them and then: nothing more, garbage up to the full length, or
  // zeros up to it.
  enum class Loss { kDropped, kTruncated, kGarbageTail, kZeroFill };
  static constexpr Loss kLosses[] = {Loss::kDropped, Loss::kTruncated, Loss::kGarbageTail, Loss::kZeroFill};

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
  // The ways to reboot the name changes, as Reboot's masks: every subset of them; past a
  // few (a store that forgot to sync its folder), only the oldest k for each k.
  std::vector<uint64_t> Keepings() const {
    constexpr size_t kEverySubsetUpTo = 6;
    const size_t n = unsyncedNames_.size();
    std::vector<uint64_t> masks;
    if (n <= kEverySubsetUpTo) {
      for (uint64_t mask = 0; mask < (uint64_t{1} << n); ++mask) masks.push_back(mask);
    } else {
      for (size_t k = 0; k <= n && k < 64; ++k) masks.push_back((uint64_t{1} << k) - 1);
    }
    return masks;
  }
  // True when a crash now could lose something: a name change or bytes not yet synced.
  bool HasUnsyncedChanges() const {
    if (!unsyncedNames_.empty()) return true;
    for (const auto& [id, file] : files_) {
      if (file.bytes != file.syncedBytes) return true;
    }
    return false;
  }
  // Calls made so far.
  int Calls() const { return calls_; }

  // Power returns after a crash: of the unsynced name changes, those whose bit is set in
  // `keptNameChanges` (bit 0: the oldest) survive, unsynced bytes end as `loss` says, and
  // open files and faults are gone.
  void Reboot(uint64_t keptNameChanges, Loss loss) {
    names_ = syncedNames_;
    for (size_t i = 0; i < unsyncedNames_.size(); ++i) {
      if (((keptNameChanges >> i) & 1u) != 0) Apply(unsyncedNames_[i], names_);
    }
    syncedNames_ = names_;
    unsyncedNames_.clear();
    for (auto& [id, file] : files_) {
      if (file.bytes == file.syncedBytes) continue;
      const size_t length = file.bytes.size();
      if (loss == Loss::kDropped) {
        file.bytes = file.syncedBytes;
      } else {
        file.bytes.resize(length / 2);
        if (loss == Loss::kGarbageTail) {
          for (size_t i = length / 2; i < length; ++i) file.bytes.push_back(static_cast<char>(0x5A ^ (i * 37)));
        } else if (loss == Loss::kZeroFill) {
          file.bytes.resize(length, '\0');
        }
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
  FileStatus ReadFile(const std::string& path, size_t maxBytes, std::string& contents) override {
    Step();
    if (int error = Fault(Op::kRead)) return Failure(error, "read", path);
    auto it = names_.find(path);
    if (it == names_.end()) return Failure(ENOENT, "open", path);
    if (files_[it->second].bytes.size() > maxBytes) return Failure(EFBIG, "read", path);
    contents = files_[it->second].bytes;
    return FileStatus::Ok();
  }
  FileStatus ListDirectory(const std::string& dir, std::vector<std::string>& names) override {
    Step();
    names.clear();
    if (int error = Fault(Op::kList)) return Failure(error, "list folder", dir);
    const std::string prefix = dir + "/";
    for (const auto& [name, id] : names_) {
      if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name.substr(prefix.size()));
    }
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

  // A change kept without the ones before it still moves the same file: a rename whose
  // source name was lost gives the new name to the file all the same.
  static void Apply(const NameChange& change, std::map<std::string, int>& names) {
    if (!change.from.empty()) {
      auto it = names.find(change.from);
      if (it != names.end() && it->second == change.id) names.erase(it);
    }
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

// A file at the generation counter's very end (made by hand: its checksum matches) can have
// no successor: the next save would wrap to generation 0 and the old file would outrank it,
// so an acknowledged value would be gone on the next start. It counts as damaged.
TEST_F(SettingsStoreTest, RefusesAGenerationPastTheLimit) {
  const std::string file =
      "BadgeAndHomeSettings 1\ngeneration 18446744073709551615\nLevel 3\nchecksum 1f96053d\n";
  fs_.Put(kLive, file);
  auto store = Open();
  EXPECT_FALSE(store->HasKey("Level"));
  EXPECT_TRUE(DebugLog::Get().Contains("settings.dat: line 2: generation past 1000000000000000000"));
  EXPECT_EQ(fs_.Contents(kLive + ".damaged-1"), file);
  EXPECT_TRUE(store->SetInt("Level", 5));
  EXPECT_EQ(Open()->GetInt("Level"), 5);
}

// At the last generation a file may hold, a save fails as on a full disk: the file stays,
// the value is kept in memory.
TEST_F(SettingsStoreTest, SavesNoGenerationPastTheLimit) {
  const std::string file =
      "BadgeAndHomeSettings 1\ngeneration 1000000000000000000\nLevel 3\nchecksum f7a2ae81\n";
  fs_.Put(kLive, file);
  auto store = Open();
  EXPECT_EQ(store->GetInt("Level"), 3);
  EXPECT_FALSE(store->SetInt("Level", 5));
  EXPECT_EQ(store->GetInt("Level"), 5);
  EXPECT_TRUE(DebugLog::Get().Contains("no generation after 1000000000000000000"));
  EXPECT_EQ(fs_.Contents(kLive), file);
  EXPECT_EQ(Open()->GetInt("Level"), 3);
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

// A damaged file set aside is numbered one past the highest copy there. Past the number
// kept, the oldest copies go, and only once the new one is safe; names that are not
// numbered copies are left alone.
TEST_F(SettingsStoreTest, SettingAsidePastTheKeptNumberRemovesTheOldestCopies) {
  SaveGoodBackup();
  constexpr int kOld = 1000;
  for (int n = 1; n <= kOld; ++n) fs_.Put(kLive + ".damaged-" + std::to_string(n), "old damage " + std::to_string(n));
  const std::vector<std::string> foreign = {kLive + ".damaged-", kLive + ".damaged-x", kLive + ".damaged-+5",
                                            kBackup + ".damaged-2000"};
  for (const std::string& name : foreign) fs_.Put(name, "not ours");
  fs_.Put(kLive, "new damage");

  auto store = Open();
  EXPECT_EQ(store->GetInt("Level"), 3);
  EXPECT_TRUE(store->SetInt("Level", 5));
  EXPECT_EQ(fs_.Contents(kLive + ".damaged-1001"), "new damage");
  std::vector<std::string> copies;
  for (const std::string& name : fs_.Names()) {
    if (name.rfind(kLive + ".damaged-", 0) == 0) copies.push_back(name);
  }
  EXPECT_EQ(copies.size(), SettingsStore::kKeptDamagedCopies + 3);  // with the three foreign names
  for (int n = 1; n <= kOld; ++n) {
    const bool kept = n > kOld + 1 - static_cast<int>(SettingsStore::kKeptDamagedCopies);
    EXPECT_EQ(fs_.Contents(kLive + ".damaged-" + std::to_string(n)).has_value(), kept) << n;
  }
  for (const std::string& name : foreign) EXPECT_EQ(fs_.Contents(name), "not ours") << name;
  EXPECT_TRUE(DebugLog::Get().Contains("removed the 981 oldest damaged copies"));
}

TEST_F(SettingsStoreTest, DamagedFileStaysInPlaceWhenTheFolderCannotBeListed) {
  SaveGoodBackup();
  fs_.Put(kLive, "damage");
  fs_.FailCall(Op::kList, EIO);
  auto store = Open();
  EXPECT_EQ(store->GetInt("Level"), 3);
  EXPECT_TRUE(DebugLog::Get().Contains("could not move damaged /save/settings.dat aside: list folder /save"));
  EXPECT_FALSE(fs_.Contents(kLive + ".damaged-1").has_value());
}

TEST_F(SettingsStoreTest, CommitThatTheNextStartWouldRefuseFails) {
  auto store = Open();
  EXPECT_TRUE(store->SetInt("Level", 3));
  const std::string huge(SettingsStore::kMaxFileBytes, 'k');
  EXPECT_FALSE(store->SetInt(huge, 1));
  EXPECT_TRUE(DebugLog::Get().Contains("more than the limit of 4194304"));
  DebugLog::Get().Clear();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("Level"), 3);
  EXPECT_TRUE(DebugLog::Get().Lines().empty());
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

const char* LossName(Loss loss) {
  switch (loss) {
    case Loss::kDropped: return "unsynced bytes dropped";
    case Loss::kTruncated: return "unsynced bytes truncated";
    case Loss::kGarbageTail: return "garbage tail";
    case Loss::kZeroFill: return "zero fill";
  }
  return "?";
}

// The game starts, loads the store and saves Level 4; the power fails at call N, counted
// from the start of the game, and the disk keeps some of the unsynced name changes. However
// N, the kept changes and the fate of unsynced bytes fall, the next start reads the old or
// the new Level (the new one if the save had finished), keeps TotalMoney, and goes on saving.
TEST_P(CrashTest, EveryCrashPointReadsTheOldOrTheNewValue) {
  const StartState& start = GetParam();
  constexpr int kNewLevel = 4;
  bool finished = false;
  for (int crashAt = 0; !finished; ++crashAt) {
    ASSERT_LT(crashAt, 500) << "the save never finished";
    MemoryFileSystem crashed;
    start.prepare(crashed);
    crashed.CrashAtCall(crashAt);
    try {
      SettingsStore store(kFolder, crashed);
      store.SetInt("Level", kNewLevel);
      finished = true;
    } catch (const SimulatedCrash&) {
    }
    for (uint64_t kept : crashed.Keepings()) {
      for (Loss loss : MemoryFileSystem::kLosses) {
        SCOPED_TRACE(testing::Message() << "crash at call " << crashAt << ", kept name changes "
                                        << kept << " (bits), " << LossName(loss));
        MemoryFileSystem fs = crashed;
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

// --- Power loss over a whole play ----------------------------------------------------------

// What the game saves over four runs of it: a level chosen and played, with its first hint,
// its progress and a reward; the next level; the progress erased from the main menu and a
// level chosen again; a last start that only reads.
struct PlayAction {
  enum class Kind { kRestart, kSet, kDeleteAll };
  Kind kind;
  const char* key = "";
  int value = 0;
};

const PlayAction kPlay[] = {
    {PlayAction::Kind::kSet, "Level", 3},      {PlayAction::Kind::kSet, "HintWalk", 1},
    {PlayAction::Kind::kSet, "Level", 4},      {PlayAction::Kind::kSet, "SavedLevel", 4},
    {PlayAction::Kind::kSet, "TotalMoney", 200}, {PlayAction::Kind::kRestart},
    {PlayAction::Kind::kSet, "Level", 5},      {PlayAction::Kind::kSet, "SavedLevel", 5},
    {PlayAction::Kind::kRestart},              {PlayAction::Kind::kDeleteAll},
    {PlayAction::Kind::kSet, "Level", 0},      {PlayAction::Kind::kSet, "Level", 1},
    {PlayAction::Kind::kRestart},
};
constexpr size_t kPlayLength = std::size(kPlay);


// Where a play stands: what the last acknowledged commit holds, the commit under way (set
// before SetInt or DeleteAll is called, cleared once it returned true), and the action
// under way or next.
struct PlayState {
  SettingsStore::Values acked;
  std::optional<SettingsStore::Values> inFlight;
  size_t next = 0;
};

// Plays kPlay through crashes. Every start of the game must read the values of the last
// acknowledged commit, or those of the commit a crash cut short, with no error logged; a
// play that ends must leave just the live file and the backup, holding its last values.
// Problems are collected with the scenario that shows them, so a fault prints a few
// scenarios, not thousands of failed expectations.
class PowerLossTest : public testing::Test {
 protected:
  void SetUp() override { DebugLog::Get().Clear(); }

  void Problem(const std::string& scenario, const std::string& what) {
    ++problemCount_;
    if (problems_.size() < 5) problems_.push_back(scenario + ": " + what);
  }

  void ExpectNoProblems() {
    std::string shown;
    for (const std::string& problem : problems_) shown += "\n  " + problem;
    EXPECT_EQ(problemCount_, 0) << "first problems:" << shown;
  }

  // Starts the game on `fs` and plays from `state.next` up to `end`. A crash throws
  // SimulatedCrash out of it, with `state` at the action it cut short.
  void Resume(MemoryFileSystem& fs, PlayState& state, size_t end, const std::string& scenario) {
    DebugLog::Get().Clear();
    auto store = std::make_unique<SettingsStore>(kFolder, fs);
    CheckStart(*store, state, scenario);
    for (; state.next < end; ++state.next) {
      const PlayAction& action = kPlay[state.next];
      if (action.kind == PlayAction::Kind::kRestart) {
        store.reset();
        DebugLog::Get().Clear();
        store = std::make_unique<SettingsStore>(kFolder, fs);
        CheckStart(*store, state, scenario);
        continue;
      }
      SettingsStore::Values after = state.acked;
      if (action.kind == PlayAction::Kind::kSet) {
        after[action.key] = action.value;
      } else {
        after.clear();
      }
      state.inFlight = after;
      const bool saved = action.kind == PlayAction::Kind::kSet ? store->SetInt(action.key, action.value)
                                                               : store->DeleteAll();
      if (!saved) Problem(scenario, "a save failed without any fault");
      state.acked = std::move(after);
      state.inFlight.reset();
    }
  }

  void CheckStart(const SettingsStore& store, PlayState& state, const std::string& scenario) {
    const SettingsStore::Values& read = store.values();
    if (read != state.acked && read != state.inFlight) {
      const std::string cutShort =
          state.inFlight ? " and the one cut short " + SettingsStore::Describe(*state.inFlight) : "";
      Problem(scenario, "read " + SettingsStore::Describe(read) + " where the last acknowledged save held " +
                            SettingsStore::Describe(state.acked) + cutShort);
    }
    for (const std::string& error : DebugLog::Get().TextsAt(LogLevel::Error)) Problem(scenario, "logged " + error);
    // What was read is what the disk holds now: from here on it counts as acknowledged.
    state.acked = read;
    state.inFlight.reset();
  }

  void CheckEnd(MemoryFileSystem& fs, const PlayState& state, const std::string& scenario) {
    const std::vector<std::string> expected = {kBackup, kLive};
    if (fs.Names() != expected) {
      std::string names;
      for (const std::string& name : fs.Names()) names += " " + name;
      Problem(scenario, "the folder ends with" + names);
    }
    DebugLog::Get().Clear();
    SettingsStore store(kFolder, fs);
    if (store.values() != state.acked) {
      Problem(scenario, "the play ends with " + SettingsStore::Describe(store.values()) + ", not " +
                            SettingsStore::Describe(state.acked));
    }
    if (!DebugLog::Get().Lines().empty()) Problem(scenario, "the last start logged " + DebugLog::Get().Lines()[0].text);
  }

  // Every way the machine can come back from `crashed`, each played on up to action
  // `playTo`. With `moreCrashes` > 0, after a crash that left something unsynced, the power
  // also fails again at every call of the restart and of the action it retries, and each
  // of those recoveries plays on through the next action only. (A crash with nothing
  // unsynced comes back to a state the play passes through anyway, and playing the whole
  // rest of the play after every second crash would repeat what the single crashes cover.)
  void ExploreRecovery(const MemoryFileSystem& crashed, const PlayState& atCrash, int moreCrashes, size_t playTo,
                       const std::string& scenario) {
    for (uint64_t kept : crashed.Keepings()) {
      for (Loss loss : MemoryFileSystem::kLosses) {
        const std::string rebooted =
            scenario + ", kept name changes " + std::to_string(kept) + " (bits), " + LossName(loss);
        MemoryFileSystem fs = crashed;
        fs.Reboot(kept, loss);
        ++recoveries_;
        if (moreCrashes > 0 && crashed.HasUnsyncedChanges()) {
          ExploreCrashes(fs, atCrash, atCrash.next + 1, std::min(kPlayLength, atCrash.next + 2), moreCrashes - 1,
                         rebooted + "; then");
        }
        PlayState state = atCrash;
        Resume(fs, state, playTo, rebooted);
        CheckEnd(fs, state, rebooted);
      }
    }
  }

  // Plays from `start` up to `crashWindowEnd` with the power failing at each call in turn,
  // and explores every recovery from each of those crashes, played on up to `playTo`.
  void ExploreCrashes(const MemoryFileSystem& start, const PlayState& from, size_t crashWindowEnd, size_t playTo,
                      int moreCrashes, const std::string& scenario) {
    for (int crashAt = 0;; ++crashAt) {
      MemoryFileSystem fs = start;
      PlayState state = from;
      fs.CrashAtCall(crashAt);
      try {
        Resume(fs, state, crashWindowEnd, scenario);
        return;
      } catch (const SimulatedCrash&) {
      }
      ++crashes_;
      const std::string crashed = scenario + " crash at call " + std::to_string(crashAt) + " (action " +
                                  std::to_string(state.next) + ")";
      ExploreRecovery(fs, state, moreCrashes, playTo, crashed);
    }
  }

  std::vector<std::string> problems_;
  int problemCount_ = 0;
  int crashes_ = 0;
  int recoveries_ = 0;
};

TEST_F(PowerLossTest, PlayWithoutCrashesEndsWithItsValues) {
  MemoryFileSystem fs;
  PlayState state;
  Resume(fs, state, kPlayLength, "no crash");
  CheckEnd(fs, state, "no crash");
  EXPECT_EQ(state.acked, (SettingsStore::Values{{"Level", 1}}));
  ExpectNoProblems();
}

// A crash after every call of the play, each rebooted with every subset of the unsynced
// name changes and every fate of unsynced bytes: no acknowledged value is lost, no value
// that no save wrote is read, and the play goes on to its end.
TEST_F(PowerLossTest, NoCrashPointLosesAnAcknowledgedValue) {
  MemoryFileSystem clean;
  PlayState played;
  Resume(clean, played, kPlayLength, "no crash");
  ExploreCrashes(MemoryFileSystem(), PlayState(), kPlayLength, kPlayLength, 0, "");
  ExpectNoProblems();
  EXPECT_EQ(crashes_, clean.Calls()) << "one crash for each call of the play";
  RecordProperty("crashes", crashes_);
  RecordProperty("recoveries", recoveries_);
}

// The same with the power failing again while the game restarts after the first crash and
// retries the save it cut short, where the store runs from the backup or without a live file.
TEST_F(PowerLossTest, NoSecondCrashDuringRecoveryLosesAnAcknowledgedValue) {
  ExploreCrashes(MemoryFileSystem(), PlayState(), kPlayLength, kPlayLength, 1, "");
  ExpectNoProblems();
  RecordProperty("crashes", crashes_);
  RecordProperty("recoveries", recoveries_);
}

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
    {"FileSizeLimit", [](MemoryFileSystem& fs) { fs.FailCall(Op::kWrite, EFBIG); },
     "write /save/settings.tmp: File too large", 3},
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

// Only a regular file of at most kMaxFileBytes is read: anything else in place of the live
// file or the backup counts as damaged, is set aside and the other file used. A FIFO must
// not block the start: a guard opens its other end after a few seconds, so a store that
// blocks fails the test instead of hanging it.
struct NotASettingsFile {
  const char* name;
  void (*make)(const std::string& path);
  const char* reason;  // part of the logged reason
};

const NotASettingsFile kNotSettingsFiles[] = {
    {"Folder", [](const std::string& path) { std::filesystem::create_directory(path); },
     "a folder, not a regular file"},
    {"Fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
     "a FIFO, not a regular file"},
    {"LinkToDevNull", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); },
     "a character device, not a regular file"},
    {"LinkToDevZero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
     "a character device, not a regular file"},
    {"PastTheSizeLimit",
     [](const std::string& path) {
       std::ofstream(path, std::ios::binary) << std::string(SettingsStore::kMaxFileBytes + 1, '\n');
     },
     "larger than the limit of 4194304 bytes"},
};

class NotASettingsFileTest : public PosixSettingsStoreTest,
                             public testing::WithParamInterface<NotASettingsFile> {};

TEST_P(NotASettingsFileTest, CountsAsDamaged) {
  const NotASettingsFile& kind = GetParam();
  for (const char* replaced : {"settings.dat", "settings.bak"}) {
    SCOPED_TRACE(replaced);
    std::filesystem::remove_all(root_);
    {
      SettingsStore store(folder_, fs_);
      store.SetInt("Level", 3);
      store.SetInt("Level", 4);
    }
    const std::string path = folder_ + "/" + replaced;
    std::filesystem::remove(path);
    kind.make(path);
    DebugLog::Get().Clear();

    std::mutex mutex;
    std::condition_variable opened;
    bool done = false;
    bool guardOpened = false;
    std::thread guard([&] {
      std::unique_lock<std::mutex> lock(mutex);
      if (opened.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) return;
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      guardOpened = fd >= 0;
      if (fd >= 0) ::close(fd);
    });
    std::optional<SettingsStore> store;
    store.emplace(folder_, fs_);
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    opened.notify_one();
    guard.join();
    EXPECT_FALSE(guardOpened) << "opening the store blocked";

    const bool live = std::string_view(replaced) == "settings.dat";
    EXPECT_EQ(store->GetInt("Level"), live ? 3 : 4);
    EXPECT_TRUE(DebugLog::Get().Contains(std::string(replaced) + " is damaged (read " + path + ": " + kind.reason))
        << DebugLog::Get().Lines().at(0).text;
    EXPECT_TRUE(DebugLog::Get().Contains(live ? "using backup" : "the live file is good"));
    EXPECT_TRUE(std::filesystem::symlink_status(path + ".damaged-1").type() != std::filesystem::file_type::not_found);
    EXPECT_TRUE(store->SetInt("Level", 5));
    store.reset();
    DebugLog::Get().Clear();
    EXPECT_EQ(SettingsStore(folder_, fs_).GetInt("Level"), 5);
    EXPECT_TRUE(DebugLog::Get().Lines().empty());
  }
}

void PrintTo(const NotASettingsFile& param, std::ostream* out) { *out << param.name; }
std::string NotASettingsFileName(const testing::TestParamInfo<NotASettingsFile>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Kinds, NotASettingsFileTest, testing::ValuesIn(kNotSettingsFiles), NotASettingsFileName);

// The store's own file at exactly the limit loads: a key long enough to fill it.
TEST_F(PosixSettingsStoreTest, FileAtTheSizeLimitLoads) {
  const size_t overhead = std::string("BadgeAndHomeSettings 1\ngeneration 1\n 1\nchecksum 01234567\n").size();
  const std::string key(SettingsStore::kMaxFileBytes - overhead, 'k');
  {
    SettingsStore store(folder_, fs_);
    ASSERT_TRUE(store.SetInt(key, 1));
  }
  EXPECT_EQ(std::filesystem::file_size(folder_ + "/settings.dat"), SettingsStore::kMaxFileBytes);
  SettingsStore reopened(folder_, fs_);
  EXPECT_EQ(reopened.GetInt(key), 1);
  EXPECT_TRUE(DebugLog::Get().Lines().empty());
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
