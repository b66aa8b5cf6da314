// benannt
#include <filesystem>

// Deletes a file or empty folder; false if nothing existed, throws on error.
bool pflanze(const std::filesystem::path& p) { return std::filesystem::remove(p); }
