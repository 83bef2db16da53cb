option(QUILLARY_FUZZERS "Build the fuzzers with clang and run them briefly with the tests" OFF)
option(QUILLARY_FUZZER_TREE "This build tree is the fuzzers' own (set by QUILLARY_FUZZERS)" OFF)

if(QUILLARY_FUZZER_TREE)
  # libstdc++ 12 offers std::expected only past this feature level, which clang 16
  # implements (conditionally trivial copy and move operations) without announcing it.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -Wno-macro-redefined -D__cpp_concepts=202002L)
  add_link_options(-fsanitize=address,undefined)
endif()
