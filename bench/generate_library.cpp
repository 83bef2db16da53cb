// generate_library S|M|L|M2|L2 DIRECTORY: writes a synthetic library for benchmarks and manual tests.
#include "synthetic_library.h"

#include <cstdio>

int main(int argc, char** argv) {
    const LibraryShape* shape = argc == 3 ? libraryShapeNamed(argv[1]) : nullptr;
    if (!shape) {
        std::fprintf(stderr, "usage: generate_library S|M|L|M2|L2 DIRECTORY\n");
        return 2;
    }
    if (auto written = writeSyntheticLibrary(*shape, argv[2]); !written) {
        std::fprintf(stderr, "%s\n", written.error().message.c_str());
        return 1;
    }
    std::printf("%s/data/group.com.corvanti.quillary/markdown-folders.json\n", argv[2]);
    return 0;
}
