#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"
#include "desktop/DesktopApp.h"
#include "desktop/Font.h"

int main(int argc, char** argv) {
  // Under a file-size limit (ulimit -f) a write past it would kill the game by SIGXFSZ;
  // ignored, the write fails with EFBIG and the settings store reports a failed save, as it
  // does for a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  if (int status = app::ReadCommandLine(args, options, std::cout, std::cerr); status != app::kRun) return status;
  std::string contentDir = app::FindContentDir(options, argv[0]);
  if (options.checkContent) return app::CheckContent(contentDir, std::cout, std::cerr);
  if (options.headless && !options.dumpAt.empty()) {
    // The dump measures texts with the font the window draws them in.
    if (std::string error; !desktop::InstallUiFontMetrics(error)) {
      std::cerr << "game: texts are dumped without their extents: " << error << '\n';
    }
  }
  if (options.headless) return app::RunHeadless(options, contentDir, argv[0], std::cout, std::cerr);
  return desktop::RunDesktop(options, contentDir, argv[0], std::cout, std::cerr);
}
