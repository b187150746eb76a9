# The Windows release archive: quorbix-<version>-windows-x86_64.zip with quorbix.exe, the README,
# the licence and the example game, all in one folder of that name.
#
#   cpack --config <build dir>/CPackConfig.cmake     (tools/windows-build.sh zip runs it)
install(TARGETS quorbix RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . OPTIONAL)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/game/ DESTINATION examples/game
  PATTERN ".git*" EXCLUDE PATTERN "RESULT.*" EXCLUDE)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quorbix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME quorbix-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
