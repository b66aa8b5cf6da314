// benannt
#include <filesystem>

// Creates a symbolic link at nach pointing to von; throws on failure.
void pflanze(const std::filesystem::path& von, const std::filesystem::path& nach) { std::filesystem::create_symlink(von, nach); }
