// The file operations the settings store needs, one call per step, so that tests can stop
// the machine between any two of them or make any one of them fail. PosixFileSystem does
// the real work; NullFileSystem keeps nothing and never fails.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Outcome of one file operation. On failure `error` says which call failed, on what and
// why, e.g. "write /data/settings.tmp: No space left on device".
struct FileStatus {
  bool ok = true;
  std::string error;

  static FileStatus Ok() { return {}; }
  static FileStatus Fail(std::string message) { return {false, std::move(message)}; }
  explicit operator bool() const { return ok; }
};

// An open file, valid from a successful OpenForWrite until Close.
using FileHandle = int;
constexpr FileHandle kInvalidFileHandle = -1;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when `path` names an existing file or folder.
  virtual bool Exists(const std::string& path) = 0;
  // Replaces `contents` with the whole file. Only a regular file (links followed) of at
  // most `maxBytes` bytes is read: a folder, a FIFO, a device or a larger file is a
  // failure that says what it is, and a FIFO never blocks the call.
  virtual FileStatus ReadFile(const std::string& path, size_t maxBytes, std::string& contents) = 0;
  // Replaces `names` with the names in `dir` (without "." and ".."), in no set order.
  virtual FileStatus ListDirectory(const std::string& dir, std::vector<std::string>& names) = 0;
  // Creates `dir` and any missing parents; an existing folder is success.
  virtual FileStatus CreateDirectories(const std::string& dir) = 0;
  // Creates `path`, or empties it if it exists, and opens it for writing.
  virtual FileStatus OpenForWrite(const std::string& path, FileHandle& handle) = 0;
  // Writes some prefix of `data`, possibly shorter than all of it, and sets `written` to
  // its length. A failure writes nothing further.
  virtual FileStatus Write(FileHandle handle, std::string_view data, size_t& written) = 0;
  // Returns once everything written to `handle` is on the disk itself.
  virtual FileStatus Sync(FileHandle handle) = 0;
  // Closes `handle`; it is invalid afterwards even when this fails.
  virtual FileStatus Close(FileHandle handle) = 0;
  // Atomically gives the file `from` the name `to`, replacing any file called `to`.
  // The new names are certain to survive a power loss only after SyncDirectory.
  virtual FileStatus Rename(const std::string& from, const std::string& to) = 0;
  // Deletes the file `path`; a missing file is success.
  virtual FileStatus Remove(const std::string& path) = 0;
  // Returns once the names in `dir` (creations, renames, removals) are on the disk.
  virtual FileStatus SyncDirectory(const std::string& dir) = 0;
};

// The real file system through POSIX calls. Errors carry the call, the path and errno's text.
class PosixFileSystem final : public FileSystem {
 public:
  bool Exists(const std::string& path) override;
  FileStatus ReadFile(const std::string& path, size_t maxBytes, std::string& contents) override;
  FileStatus ListDirectory(const std::string& dir, std::vector<std::string>& names) override;
  FileStatus CreateDirectories(const std::string& dir) override;
  FileStatus OpenForWrite(const std::string& path, FileHandle& handle) override;
  FileStatus Write(FileHandle handle, std::string_view data, size_t& written) override;
  FileStatus Sync(FileHandle handle) override;
  FileStatus Close(FileHandle handle) override;
  FileStatus Rename(const std::string& from, const std::string& to) override;
  FileStatus Remove(const std::string& path) override;
  FileStatus SyncDirectory(const std::string& dir) override;

 private:
  // The path each open descriptor was opened with, for error messages.
  std::string PathOf(FileHandle handle) const;

  std::map<FileHandle, std::string> openPaths_;
};

// Holds no files: nothing exists, nothing can be read, and every write succeeds and is
// forgotten. Backs the settings store used when no real one is installed.
class NullFileSystem final : public FileSystem {
 public:
  bool Exists(const std::string&) override { return false; }
  FileStatus ReadFile(const std::string& path, size_t, std::string&) override {
    return FileStatus::Fail("read " + path + ": no such file");
  }
  FileStatus ListDirectory(const std::string&, std::vector<std::string>& names) override {
    names.clear();
    return FileStatus::Ok();
  }
  FileStatus CreateDirectories(const std::string&) override { return FileStatus::Ok(); }
  FileStatus OpenForWrite(const std::string&, FileHandle& handle) override {
    handle = 0;
    return FileStatus::Ok();
  }
  FileStatus Write(FileHandle, std::string_view data, size_t& written) override {
    written = data.size();
    return FileStatus::Ok();
  }
  FileStatus Sync(FileHandle) override { return FileStatus::Ok(); }
  FileStatus Close(FileHandle) override { return FileStatus::Ok(); }
  FileStatus Rename(const std::string&, const std::string&) override { return FileStatus::Ok(); }
  FileStatus Remove(const std::string&) override { return FileStatus::Ok(); }
  FileStatus SyncDirectory(const std::string&) override { return FileStatus::Ok(); }
};

// Files named from outside the program (the command line, the content, the environment)
// are reached only through the calls below, which report every failure as a value and
// never throw or block: a path past the file system's limits, a folder where a file is
// expected, a FIFO, a device or an endless file are all plain errors.

// The most a content file, an input file or a configuration file may hold: 16 MiB, far
// above any real one (docs/architecture.md, "Files").
constexpr size_t kMaxReadFileBytes = size_t{16} << 20;

// Reads the whole of `path` into `contents` if it is a regular file (links followed) of at
// most `maxBytes` bytes. Otherwise returns what is wrong, without the path, for the caller
// to name it as it shows it: "a folder, not a regular file", "File name too long",
// "larger than the limit of 16777216 bytes", "the name holds a NUL byte", ...; `contents`
// is then empty. A FIFO or a device is never read from, and opening one never blocks.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes, std::string& contents);

// True when `path` names something that exists (links followed); false on any error,
// a path too long or a name holding a NUL byte included.
bool PathExists(const std::string& path);

// The names in the folder `dir` (without "." and ".."), sorted. Returns what is wrong when
// it cannot be listed (missing, not a folder, path too long, a NUL in it); `names` is then
// empty.
std::optional<std::string> ListFolder(const std::string& dir, std::vector<std::string>& names);

}  // namespace platform
