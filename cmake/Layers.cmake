# The code's layers, bottom to top: base, platform (the host's interfaces), state, the phases
# (config, gamedata, report), driver; host (the code behind the platform's interfaces) links
# platform alone and is linked only into the program and the tests. Each layer is one static
# library whose include root exposes only its own folder; a layer sees the folders of the
# layers it links, so an include that runs upward (or sideways between phases) names a header
# the compiler cannot find.
#
#   quorbix_layer(<folder> [DEPENDS <layer folders>...] [NO_HEADER_CHECK])
#
# creates quorbix_<folder> from src/<folder>; its sources are added by src/<folder>/CMakeLists.txt.
# The layer's headers form its header set, which the target all_verify_interface_header_sets
# compiles one by one against the layer alone, so that a header nothing includes yet is checked
# too (NO_HEADER_CHECK for the test support, whose headers need GoogleTest).
function(quorbix_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "NO_HEADER_CHECK" "" "DEPENDS")
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  add_library(quorbix_${folder} STATIC)
  target_include_directories(quorbix_${folder} PUBLIC ${root})
  file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR}/src/${folder} CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  # Each host's headers are checked in the build for that host.
  if(WIN32)
    list(FILTER headers EXCLUDE REGEX "^posix_")
  else()
    list(FILTER headers EXCLUDE REGEX "^win32_")
  endif()
  list(TRANSFORM headers PREPEND ${root}/${folder}/)
  target_sources(quorbix_${folder} PUBLIC FILE_SET HEADERS BASE_DIRS ${root} FILES ${headers})
  if(NOT LAYER_NO_HEADER_CHECK)
    set_target_properties(quorbix_${folder} PROPERTIES VERIFY_INTERFACE_HEADER_SETS ON)
  endif()
  foreach(dependency IN LISTS LAYER_DEPENDS)
    target_link_libraries(quorbix_${folder} PUBLIC quorbix_${dependency})
  endforeach()
endfunction()
