# quorbix.exe's resources and the Windows release archive: quorbix-<version>-windows-x86_64.zip
# with quorbix.exe, LEAME.TXT and README.TXT (how to use it, for Windows users, in Spanish and in
# English), the guides for hosts (README.md, LEEME.md) with the reference (doc/), LICENSE.TXT and
# the example game, all in one folder of that name.
#
#   cpack --config <build dir>/CPackConfig.cmake     (tools/windows-build.sh zip runs it)
set(windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)

# The version resource takes four numbers; project() may give fewer.
set(QUORBIX_RC_VERSION "")
foreach(part MAJOR MINOR PATCH TWEAK)
  set(number "${PROJECT_VERSION_${part}}")
  if(number STREQUAL "")
    set(number 0)
  endif()
  list(APPEND QUORBIX_RC_VERSION ${number})
endforeach()
list(JOIN QUORBIX_RC_VERSION "," QUORBIX_RC_VERSION)
set(QUORBIX_MANIFEST ${windows_dir}/quorbix.exe.manifest)
configure_file(${windows_dir}/quorbix.rc.in ${PROJECT_BINARY_DIR}/quorbix.rc @ONLY)
set_source_files_properties(${PROJECT_BINARY_DIR}/quorbix.rc PROPERTIES OBJECT_DEPENDS ${QUORBIX_MANIFEST})

# The resources are compiled on their own, without the C++ warning options that the resource
# compiler does not take.
enable_language(RC)
add_library(quorbix_resources OBJECT ${PROJECT_BINARY_DIR}/quorbix.rc)
set_property(TARGET quorbix_resources PROPERTY COMPILE_OPTIONS "")
target_sources(quorbix PRIVATE $<TARGET_OBJECTS:quorbix_resources>)

# The texts for Windows users have CR LF line ends, which old Notepad needs; LEAME.TXT and
# README.TXT are UTF-8 with a byte-order mark, which Notepad reads as UTF-8.
configure_file(${windows_dir}/LEAME.TXT.in ${PROJECT_BINARY_DIR}/windows/LEAME.TXT @ONLY NEWLINE_STYLE CRLF)
configure_file(${windows_dir}/README.TXT.in ${PROJECT_BINARY_DIR}/windows/README.TXT @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/windows/LICENSE.TXT @ONLY NEWLINE_STYLE CRLF)
# The guides and the reference they link to are copied as they are, line ends aside: configure_file
# would take any @NAME@ in their text for a variable.
foreach(guide README.md LEEME.md doc/reference.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${guide})
  file(READ ${PROJECT_SOURCE_DIR}/${guide} guide_text)
  string(REPLACE "\n" "\r\n" guide_text "${guide_text}")
  file(WRITE ${PROJECT_BINARY_DIR}/windows/${guide} "${guide_text}")
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/ExampleGame.cmake)
install(TARGETS quorbix RUNTIME DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/windows/LEAME.TXT ${PROJECT_BINARY_DIR}/windows/README.TXT
  ${PROJECT_BINARY_DIR}/windows/LICENSE.TXT ${PROJECT_BINARY_DIR}/windows/README.md
  ${PROJECT_BINARY_DIR}/windows/LEEME.md DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/windows/doc/reference.md ${PROJECT_SOURCE_DIR}/doc/example-map.png
  ${PROJECT_SOURCE_DIR}/doc/standings-page-1280.png ${PROJECT_SOURCE_DIR}/doc/standings-page-375.png
  ${PROJECT_SOURCE_DIR}/doc/standings-page-255.png DESTINATION doc)
quorbix_install_example_game(.)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorbix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME quorbix-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
