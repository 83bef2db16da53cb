// read_all_floor LIBRARY_FILE FOLDERS_ROOT: the least a refresh of the whole library must do,
// as one process: read the library file, then list every linked folder (each directory
// directly in FOLDERS_ROOT), lstat every Markdown file in it and read the regular ones, all
// through one reused buffer. Prints the number of files and bytes read.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<char> buffer(1 << 20);

// Reads the whole file through the buffer, a chunk at a time.
bool readAll(const char* path, std::size_t& total) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    for (;;) {
        const auto got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return true;
}

bool isMarkdownName(std::string_view name) {
    const auto endsWith = [&](std::string_view suffix) {
        return name.size() > suffix.size() &&
               ::strncasecmp(name.data() + name.size() - suffix.size(), suffix.data(), suffix.size()) == 0;
    };
    return endsWith(".md") || endsWith(".markdown");
}

std::vector<std::string> visibleEntries(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: read_all_floor LIBRARY_FILE FOLDERS_ROOT\n");
        return 2;
    }
    std::size_t files = 0, bytes = 0;
    if (!readAll(argv[1], bytes)) {
        std::perror(argv[1]);
        return 1;
    }
    const std::string root = argv[2];
    for (const auto& folder : visibleEntries(root)) {
        const auto directory = root + "/" + folder;
        for (const auto& name : visibleEntries(directory)) {
            if (!isMarkdownName(name)) continue;
            const auto path = directory + "/" + name;
            struct stat info;
            if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            if (readAll(path.c_str(), bytes)) ++files;
        }
    }
    std::printf("%zu files, %zu bytes\n", files, bytes);
    return 0;
}
