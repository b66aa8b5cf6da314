// benannt
#include <filesystem>

// Builds ALDATZ.DAT's path under the current working directory without opening it.
std::filesystem::path pflanze() { return std::filesystem::current_path() / "ALDATZ.DAT"; }
