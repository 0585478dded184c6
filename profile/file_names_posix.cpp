// A name is the system's bytes, taken as they are.
#include "file_names.h"

std::string path_bytes(const std::filesystem::path& path) {
    return path.native();
}

std::FILE* open_to_read(const std::filesystem::path& path) {
    return std::fopen(path.c_str(), "rb");
}
