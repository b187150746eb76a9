# The message catalogues of po/ turned into tables of the base layer: tools/messages.py checks
# each catalogue against the texts the sources mark, and the build stops on one that lacks a
# translation or whose placeholders differ (the script says which). Included from the folder
# that creates quorbix_base, so that the generated file's rule belongs to its target.
find_package(Python3 3.8 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE QUORBIX_MESSAGE_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/src/*.cc ${PROJECT_SOURCE_DIR}/src/*.h)
file(GLOB QUORBIX_CATALOGUES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
set(QUORBIX_MESSAGE_TABLES ${PROJECT_BINARY_DIR}/generated/message_tables.cc)
add_custom_command(
  OUTPUT ${QUORBIX_MESSAGE_TABLES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/messages.py compile
          ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/po/LINGUAS ${QUORBIX_MESSAGE_TABLES}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/messages.py ${PROJECT_SOURCE_DIR}/po/LINGUAS
          ${QUORBIX_CATALOGUES} ${QUORBIX_MESSAGE_SOURCES}
  COMMENT "Message catalogues"
  VERBATIM)
target_sources(quorbix_base PRIVATE ${QUORBIX_MESSAGE_TABLES})

if(QUORBIX_BUILD_TESTS)
  # The committed template is that of the sources; the script refuses catalogues that do not fit.
  add_test(NAME MessageTemplateIsCurrent
           COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/messages.py check-template
                   ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/po/quorbix.pot)
  add_test(NAME MessageCatalogueChecks
           COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/messages_test.py)
endif()
