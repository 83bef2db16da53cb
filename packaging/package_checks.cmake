# Read by CPack before it makes the package.
if(CPACK_QUILLARY_SYSTEM_HOST_MANIFESTS)
  message(FATAL_ERROR "Configure the package's tree with -DQUILLARY_SYSTEM_HOST_MANIFESTS=OFF (scripts/package does): "
    "its scripts place the browsers' host manifests.")
endif()
