// The game binary's modes: the headless runner and the content check. Both write their
// output to the given streams so tests can run them in-process.
#pragma once

#include <iosfwd>
#include <string>

#include "app/Options.h"

namespace app {

// Where the content is: the option, $GAME_CONTENT_DIR, content/ next to the binary, or
// the source tree's content/.
std::string FindContentDir(const Options& options, const std::string& argv0);
// Where the saved progress lives: the option, else $XDG_DATA_HOME or ~/.local/share.
std::string FindDataDir(const Options& options);

// Returns the process exit code.
int RunHeadless(const Options& options, const std::string& contentDir, const std::string& argv0, std::ostream& out,
                std::ostream& err);
int CheckContent(const std::string& contentDir, std::ostream& out, std::ostream& err);

}  // namespace app
