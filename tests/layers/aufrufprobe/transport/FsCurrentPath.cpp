// benannt
#include <filesystem>

// Sets the working directory; this overload throws filesystem_error when that fails.
void pflanze(const std::filesystem::path& p) { std::filesystem::current_path(p); }
