/*
 * Checks a link against two allowed forms and hands it to xdg-open as a child process.
 * OpenStoreLink repeats the check itself before spawning, so callers need not check first.
 */
#include "desktop/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>
#include <vector>

#include "platform/simulated/AdConfig.h"

extern char** environ;

namespace desktop {

namespace {
constexpr std::string_view kDetails = "market://details?id=";
constexpr std::string_view kSearch = "market://search?q=pub:";

// The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
}  // namespace

bool IsSafeStoreLink(std::string_view url) {
  // The rule the ad settings and the game's store links are checked with.
  if (url.substr(0, kDetails.size()) == kDetails) return platform::IsValidPackageId(url.substr(kDetails.size()));
  if (url.substr(0, kSearch.size()) == kSearch) {
    std::string_view name = url.substr(kSearch.size());
    // The limit counts bytes: 100 pass, 101 fail.
    if (name.empty() || name.size() > 100) return false;
    for (char c : name) {
      if (!IsWordChar(c) && c != ' ' && c != '.' && c != '-') return false;
    }
    return true;
  }
  return false;
}

bool OpenStoreLink(const std::string& url) {
  if (!IsSafeStoreLink(url)) return false;
  std::vector<char*> argv{const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Reaped in the background: the opener may take its time.
  std::thread([pid] {
    // The thread holds its own copy of pid, as OpenStoreLink may already have returned.
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  // True means the opener started, not that it showed the link.
  return true;
}

}  // namespace desktop
