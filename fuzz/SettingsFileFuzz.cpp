// Fuzzes the settings file as the game opens it: the bytes are the live file in a fresh
// folder, and the backup is the same text with its checksum line made to match, so the
// records behind the checksum are read too. The store opens, takes a commit and a second
// store over the same folder must read the committed value back: whatever was on disk,
// the store never crashes and never loses what it acknowledged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"

namespace {

constexpr std::string_view kChecksumTag = "checksum ";

// The CRC-32 of the zlib polynomial, bit by bit: the harness is no place for speed.
uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes) {
    crc ^= static_cast<unsigned char>(ch);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

// `text` with its last line, when it is a checksum line, replaced by one that matches; any
// other text gets a matching checksum line after its last line.
std::string WithMatchingChecksum(std::string_view text) {
  const std::string_view body = text.substr(0, text.ends_with('\n') ? text.size() - 1 : text.size());
  const size_t newline = body.rfind('\n');
  const size_t lastLine = newline == std::string_view::npos ? 0 : newline + 1;
  std::string payload(text);
  if (text.substr(lastLine).starts_with(kChecksumTag)) {
    payload.resize(lastLine);
  } else if (!payload.empty() && !payload.ends_with('\n')) {
    payload += '\n';
  }
  char line[32];
  std::snprintf(line, sizeof line, "checksum %08x\n", Crc32(payload));
  return payload + line;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder of this process's own, removed at exit (held on the heap, so that it outlives
// the exit handler that removes it).
const std::string& Folder() {
  static const std::string* folder = [] {
    auto* made = new std::string((std::filesystem::temp_directory_path() / "settings-fuzz-XXXXXX").string());
    if (mkdtemp(made->data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return made;
  }();
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::DebugLog::Get().SetCapacity(64);
  platform::DebugLog::Get().Clear();
  const std::string& folder = Folder();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  WriteFile(folder + "/" + std::string(platform::SettingsStore::kLiveFileName), bytes);
  WriteFile(folder + "/" + std::string(platform::SettingsStore::kBackupFileName), WithMatchingChecksum(bytes));

  platform::PosixFileSystem files;
  constexpr std::string_view kProbe = "FuzzProbe";
  {
    platform::SettingsStore store(folder, files);
    // A value other than the one read, so that the commit changes what is on disk.
    const int value = store.GetInt(kProbe) == 1 ? 2 : 1;
    // Nothing stops a commit in a folder of our own: a failure is a fault.
    if (!store.SetInt(kProbe, value)) std::abort();
    if (store.GetInt(kProbe) != value) std::abort();
    platform::SettingsStore reopened(folder, files);
    if (reopened.GetInt(kProbe) != value) std::abort();
  }
  return 0;
}
