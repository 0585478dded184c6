// A name is UTF-16 units, of which an unpaired surrogate stands for nothing.
#include "file_names.h"
#include "zep_texts.h"

std::string path_bytes(const std::filesystem::path& path) {
    return zep_utf8_of(path.c_str());
}

std::FILE* open_to_read(const std::filesystem::path& path) {
    return _wfopen(path.c_str(), L"rb");
}

std::FILE* open_to_append(const std::filesystem::path& path) {
    return _wfopen(path.c_str(), L"a+b");
}

std::FILE* open_to_write(const std::filesystem::path& path) {
    return _wfopen(path.c_str(), L"wb");
}

// What is no regular file was refused before it was opened.
std::FILE* open_regular_file_to_read(const std::filesystem::path& path, bool&) {
    return open_to_read(path);
}
