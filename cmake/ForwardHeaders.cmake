# tarvisk_forward_headers(<source folder> <name> <root>): makes
# "<root>/<name>/Header.h" for every header of the source folder, each a
# one-line forward to the header in the source tree, so that code that has
# <root> on its include path includes them as "<name>/Header.h" and code that
# has not cannot include them at all.
function(tarvisk_forward_headers source_folder name root)
  file(GLOB headers CONFIGURE_DEPENDS "${source_folder}/*.h")
  foreach(header IN LISTS headers)
    get_filename_component(file_name "${header}" NAME)
    file(CONFIGURE OUTPUT "${root}/${name}/${file_name}" CONTENT "#include \"${header}\"\n")
  endforeach()
endfunction()
