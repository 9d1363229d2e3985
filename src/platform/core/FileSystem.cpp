/*
 * Carries out file operations through POSIX calls and turns each failure into a returned message
 * instead of an exception. Whole-file reads and folder listings are done by the free functions at
 * the end, and the class methods add the operation and path to their text. Writing goes step by
 * step through a descriptor, whose path is remembered from open to close for messages. To replace
 * a file so that it survives a power loss, a caller writes and syncs a temporary file, closes it,
 * renames it over the old one and then syncs the folder.
 */
#include "platform/core/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// "<call> <what>: <errno text>".
FileStatus ErrnoFailure(int error, std::string_view call, const std::string& what) {
  return FileStatus::Fail(std::string(call) + " " + what + ": " +
                          std::generic_category().message(error));
}

}  // namespace

// Falls back to the number, as in "fd 7", for a handle that is not open here, so building an error
// message cannot itself fail on an unknown handle.
std::string PosixFileSystem::PathOf(FileHandle handle) const {
  auto it = openPaths_.find(handle);
  return it != openPaths_.end() ? it->second : "fd " + std::to_string(handle);
}

bool PosixFileSystem::Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

FileStatus PosixFileSystem::ReadFile(const std::string& path, size_t maxBytes, std::string& contents) {
  if (std::optional<std::string> problem = ReadRegularFile(path, maxBytes, contents)) {
    return FileStatus::Fail("read " + path + ": " + *problem);
  }
  return FileStatus::Ok();
}

// The names arrive sorted from ListFolder, although the interface promises no order. An empty
// `dir` means the current folder and is shown as "." in the message.
FileStatus PosixFileSystem::ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  if (std::optional<std::string> problem = ListFolder(dir, names)) {
    return FileStatus::Fail("list folder " + (dir.empty() ? std::string(".") : dir) + ": " + *problem);
  }
  return FileStatus::Ok();
}

FileStatus PosixFileSystem::CreateDirectories(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return FileStatus::Fail("create folder " + dir + ": " + error.message());
  return FileStatus::Ok();
}

FileStatus PosixFileSystem::OpenForWrite(const std::string& path, FileHandle& handle) {
  int fd;
  // A signal can interrupt the call before it does anything, which is no real failure, so EINTR
  // repeats it. The same loop guards the other calls that may block.
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // errno is copied first because building the message allocates and may call the library, which
    // can overwrite it.
    const int error = errno;
    return ErrnoFailure(error, "open", path);
  }
  handle = fd;
  openPaths_[fd] = path;
  return FileStatus::Ok();
}

// One successful call may take only part of the data: if 6 of 10 bytes are accepted, `written` is
// 6 and the caller must send the last 4 itself. On failure `written` stays 0.
FileStatus PosixFileSystem::Write(FileHandle handle, std::string_view data, size_t& written) {
  written = 0;
  ssize_t n;
  do {
    n = ::write(handle, data.data(), data.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    const int error = errno;
    return ErrnoFailure(error, "write", PathOf(handle));
  }
  written = static_cast<size_t>(n);
  return FileStatus::Ok();
}

FileStatus PosixFileSystem::Sync(FileHandle handle) {
  int result;
  do {
    result = ::fsync(handle);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    const int error = errno;
    return ErrnoFailure(error, "fsync", PathOf(handle));
  }
  return FileStatus::Ok();
}

FileStatus PosixFileSystem::Close(FileHandle handle) {
  // The path is copied before the entry is erased, since the message needs it. The entry goes
  // first because the system may give the same number to the next file opened.
  const std::string path = PathOf(handle);
  openPaths_.erase(handle);
  // On Linux the descriptor is released even when close reports EINTR, so never retry.
  if (::close(handle) < 0) {
    const int error = errno;
    return ErrnoFailure(error, "close", path);
  }
  return FileStatus::Ok();
}

FileStatus PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) < 0) {
    const int error = errno;
    return ErrnoFailure(error, "rename", from + " -> " + to);
  }
  return FileStatus::Ok();
}

FileStatus PosixFileSystem::Remove(const std::string& path) {
  // A file that is already gone counts as removed, so cleaning up can be repeated without error.
  if (::unlink(path.c_str()) < 0 && errno != ENOENT) {
    const int error = errno;
    return ErrnoFailure(error, "remove", path);
  }
  return FileStatus::Ok();
}

// A rename or creation changes the folder, not the file, so the folder needs its own fsync through
// a read-only descriptor. An empty name means the current folder.
FileStatus PosixFileSystem::SyncDirectory(const std::string& dir) {
  const std::string path = dir.empty() ? "." : dir;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return ErrnoFailure(error, "open folder", path);
  }
  int result;
  do {
    result = ::fsync(fd);
  } while (result < 0 && errno == EINTR);
  // The status is built before the descriptor is closed, because close may change errno.
  FileStatus status = result < 0 ? ErrnoFailure(errno, "fsync folder", path) : FileStatus::Ok();
  ::close(fd);
  return status;
}

namespace {

std::string KindOfNonRegular(mode_t mode) {
  const char* kind = S_ISDIR(mode)    ? "a folder"
                     : S_ISFIFO(mode) ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "something";
  return std::string(kind) + ", not a regular file";
}

std::string TooLarge(size_t maxBytes) { return "larger than the limit of " + std::to_string(maxBytes) + " bytes"; }

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// The system would read such a name only up to the NUL, as the name of another file.
constexpr std::string_view kNulInName = "the name holds a NUL byte";
bool HoldsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

}  // namespace

// The checks and the reading share one descriptor, and the first problem found is kept in
// `problem`, which skips or ends the read loop. Both outcomes pass through the single close at the
// end.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes, std::string& contents) {
  contents.clear();
  if (HoldsNul(path)) return std::string(kNulInName);
  // Non-blocking, so that opening a FIFO returns at once; its type is then refused on the
  // open descriptor, so what is read is what was checked.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrnoText(errno);
  std::optional<std::string> problem;
  struct stat info {};
  if (::fstat(fd, &info) < 0) {
    problem = ErrnoText(errno);
  } else if (!S_ISREG(info.st_mode)) {
    problem = KindOfNonRegular(info.st_mode);
  } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    problem = TooLarge(maxBytes);
  } else {
    contents.reserve(static_cast<size_t>(info.st_size));
  }
  char buffer[16384];
  // Reads until end of file instead of trusting the size from fstat, as the file may grow or
  // shrink meanwhile. An interrupted read simply goes round again.
  while (!problem) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno != EINTR) problem = ErrnoText(errno);
    } else if (static_cast<size_t>(n) > maxBytes - contents.size()) {
      problem = TooLarge(maxBytes);  // it grew while being read
    } else {
      contents.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  // A partial read is dropped, so a caller never sees half a file.
  if (problem) contents.clear();
  return problem;
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return !HoldsNul(path) && ::stat(path.c_str(), &info) == 0;
}

std::optional<std::string> ListFolder(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  if (HoldsNul(dir)) return std::string(kNulInName);
  DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
  if (folder == nullptr) return ErrnoText(errno);
  int error = 0;
  for (;;) {
    // readdir returns null both at the end and on an error, and leaves errno alone at the end.
    // Clearing it before each call is what tells the two apart.
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      // Saved here because closedir may overwrite errno.
      error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(folder);
  if (error != 0) {
    names.clear();
    return ErrnoText(error);
  }
  // The system returns names in no fixed order; sorting makes the result the same on every run.
  std::sort(names.begin(), names.end());
  return std::nullopt;
}

}  // namespace platform
