# Every program is built straight into its place in the app bundle, because the
# native host finds its app by its own location inside it. An install lays the
# bundle out unchanged under <prefix>/lib/corvanti-quillary.
set(QUILLARY_BUNDLE_IDENTIFIER "com.corvanti.CorvantiQuillary.CorvantiQuillary")
set(QUILLARY_BUNDLE_DIR "${CMAKE_BINARY_DIR}/CorvantiQuillary.app")
set(QUILLARY_BUNDLE_CONTENTS "${QUILLARY_BUNDLE_DIR}/Contents")
set(QUILLARY_INSTALL_BUNDLE "lib/corvanti-quillary/CorvantiQuillary.app")

file(MAKE_DIRECTORY "${QUILLARY_BUNDLE_CONTENTS}/MacOS" "${QUILLARY_BUNDLE_CONTENTS}/Resources")
configure_file("${CMAKE_CURRENT_LIST_DIR}/Info.json.in" "${QUILLARY_BUNDLE_CONTENTS}/Info.json" @ONLY)
install(FILES "${QUILLARY_BUNDLE_CONTENTS}/Info.json" DESTINATION "${QUILLARY_INSTALL_BUNDLE}/Contents")

# quillary_bundle_program(TARGET DIR): place TARGET's executable in DIR, relative to Contents/.
function(quillary_bundle_program target dir)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QUILLARY_BUNDLE_CONTENTS}/${dir}")
  install(TARGETS ${target} RUNTIME DESTINATION "${QUILLARY_INSTALL_BUNDLE}/Contents/${dir}")
endfunction()
