# Installation rules and the Debian package.
#
#   cmake --install <build dir> [--prefix <dir>]   the program, its manual pages, the guides, the
#                                                  reference and the example game
#   packaging/build-deb.sh                         quorbix_<version>_<arch>.deb (CPack, DEB generator)
#
# The version comes from project() alone: the program shows it (QUORBIX_VERSION), and the manual
# page and the Debian changelog are generated from templates that carry @PROJECT_VERSION@.
include(GNUInstallDirs)

option(QUORBIX_DEBIAN_LAYOUT
  "Install as a Debian package wants it: manual page gzipped, copyright and changelog.gz in the doc directory"
  OFF)
set(QUORBIX_PACKAGE_CONTACT "Quorbix developers <quorbix@example.org>" CACHE STRING
  "Maintainer of the Debian package, as \"Name <address>\"")

# Directories that the install creates are world-readable whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Only the program is installed; the test binary stays in the build tree.
install(TARGETS quorbix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page names the directory of the example game; a package always installs under /usr.
if(QUORBIX_DEBIAN_LAYOUT)
  set(QUORBIX_INSTALLED_DOCDIR "/usr/${CMAKE_INSTALL_DOCDIR}")
else()
  set(QUORBIX_INSTALLED_DOCDIR "${CMAKE_INSTALL_FULL_DOCDIR}")
endif()
# The manual page in two languages. man looks first in the folder of the locale's language
# (man/es/man1 for es_ES.UTF-8) and then in man/man1: English is the default, for every locale
# that names no page of its own (C.UTF-8, en_*, de_*, ...), and Spanish is found under a Spanish
# locale or with man -L es.
configure_file(${PROJECT_SOURCE_DIR}/doc/quorbix.en.1.in ${PROJECT_BINARY_DIR}/doc/quorbix.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/doc/quorbix.1.in ${PROJECT_BINARY_DIR}/doc/quorbix.es.1 @ONLY)

if(QUORBIX_DEBIAN_LAYOUT)
  # Debian wants manual pages and changelogs compressed with gzip -9n (no name, no time stamp).
  find_program(QUORBIX_GZIP gzip REQUIRED)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
  set(debian_dir ${PROJECT_BINARY_DIR}/debian)
  foreach(language en es)
    set(page ${PROJECT_BINARY_DIR}/doc/quorbix.1)
    if(language STREQUAL es)
      set(page ${PROJECT_BINARY_DIR}/doc/quorbix.es.1)
    endif()
    add_custom_command(
      OUTPUT ${debian_dir}/man-${language}/quorbix.1.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${page} ${debian_dir}/man-${language}/quorbix.1
      COMMAND ${QUORBIX_GZIP} -9nf ${debian_dir}/man-${language}/quorbix.1
      DEPENDS ${page}
      VERBATIM)
  endforeach()
  add_custom_command(
    OUTPUT ${debian_dir}/changelog.gz
    COMMAND ${QUORBIX_GZIP} -9nkf ${debian_dir}/changelog
    DEPENDS ${debian_dir}/changelog
    VERBATIM)
  add_custom_target(quorbix_debian_files ALL
    DEPENDS ${debian_dir}/man-en/quorbix.1.gz ${debian_dir}/man-es/quorbix.1.gz ${debian_dir}/changelog.gz)
  install(FILES ${debian_dir}/man-en/quorbix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${debian_dir}/man-es/quorbix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/es/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${debian_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES ${PROJECT_BINARY_DIR}/doc/quorbix.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/doc/quorbix.es.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/es/man1
    RENAME quorbix.1)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The guides for hosts and the reference, with the pictures it shows, laid out as in the source so
# that their links hold. They are optional here so that a tree without them still installs; the
# package check asks for them.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LEEME.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
install(FILES ${PROJECT_SOURCE_DIR}/doc/reference.md ${PROJECT_SOURCE_DIR}/doc/example-map.png
  ${PROJECT_SOURCE_DIR}/doc/standings-page-1280.png ${PROJECT_SOURCE_DIR}/doc/standings-page-375.png
  ${PROJECT_SOURCE_DIR}/doc/standings-page-255.png
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/ExampleGame.cmake)
quorbix_install_example_game(${CMAKE_INSTALL_DOCDIR})

# The Debian package. Only a Debian-layout build offers it, so that no build can pack an
# uncompressed manual page or a doc directory without its copyright file.
if(QUORBIX_DEBIAN_LAYOUT)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME quorbix)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "the Quorbix developers")
  set(CPACK_PACKAGE_CONTACT "${QUORBIX_PACKAGE_CONTACT}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "planet counts per sector for VGA Planets sector games")
  # CPack puts the summary on the Description line and this text, indented, below it.
  set(CPACK_PACKAGE_DESCRIPTION
    "Quorbix reads the unpacked turns of all the players of one VGA Planets
sector game, or their result files: the sectors of QUORBIX.INI, the star map
XYPLAN.DAT and each race's planet and turn files. It counts the planets each
of the 11 races owns in each sector and writes the table as a text report
(RESULT.TXT) or an HTML page (RESULT.HTM), and on the console in colour; on
request also the census as CSV, a history of the census across turns (CSV),
the star map as an SVG picture and a standings page (RESULT.HTML, with /WEB).
Its strict mode (/ESTRICTO) makes any warning an error before anything is
written, for scripts that publish what it writes. quorbix --init writes a
starter QUORBIX.INI. It speaks Spanish, or English with IDIOMA=EN; its manual
page is in English and in Spanish.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  include(CPack)
endif()
