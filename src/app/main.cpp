#include <iostream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"
#include "desktop/DesktopApp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  std::string error;
  if (!app::ParseOptions(args, options, error)) {
    std::cerr << "game: " << error << "\n(see game --help)\n";
    return 2;
  }
  if (options.help) {
    std::cout << app::UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "game " << GAME_VERSION << '\n';
    return 0;
  }
  std::string contentDir = app::FindContentDir(options, argv[0]);
  if (options.checkContent) return app::CheckContent(contentDir, std::cout, std::cerr);
  if (options.headless) return app::RunHeadless(options, contentDir, argv[0], std::cout, std::cerr);
  return desktop::RunDesktop(options, contentDir, argv[0], std::cout, std::cerr);
}
