#pragma once

namespace tvk::scriptmodule {

// Loads the main module `_tarvisk` from the package folder, and on platforms
// where the module leaves Python's symbols to its loader, Python's library
// before it. Loading it installs the script engine. Throws
// std::runtime_error naming what could not be loaded.
void load();

} // namespace tvk::scriptmodule
