# The schema folder beside the program: a copy of schema/ and the image of a new database made
# from it (tools/make_database.cpp), which a first start copies instead of running every script.
# Both are made again when a script changes.
add_executable(make_database ${CMAKE_SOURCE_DIR}/tools/make_database.cpp)
target_link_libraries(make_database PRIVATE core)
quarvo_precompile(make_database core)
if(QUARVO_WERROR)
  target_compile_options(make_database PRIVATE -Werror)
endif()

file(GLOB_RECURSE SCHEMA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/schema/*)
set(PROGRAM_SCHEMA_DIR ${CMAKE_BINARY_DIR}/schema)
set(PROGRAM_SCHEMA_STAMP ${CMAKE_BINARY_DIR}/schema.stamp)
add_custom_command(
  OUTPUT ${PROGRAM_SCHEMA_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROGRAM_SCHEMA_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/schema ${PROGRAM_SCHEMA_DIR}
  COMMAND make_database ${PROGRAM_SCHEMA_DIR} ${PROGRAM_SCHEMA_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${PROGRAM_SCHEMA_STAMP}
  DEPENDS ${SCHEMA_FILES} make_database
  COMMENT "Making the program's schema folder and the image of a new database"
  VERBATIM)
add_custom_target(program_schema ALL DEPENDS ${PROGRAM_SCHEMA_STAMP})
add_dependencies(quarvo program_schema)

# The e-invoice schema and its official stylesheets beside the program (fatturapa/).
file(GLOB FATTURAPA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fatturapa/*)
set(PROGRAM_FATTURAPA_STAMP ${CMAKE_BINARY_DIR}/fatturapa.stamp)
add_custom_command(
  OUTPUT ${PROGRAM_FATTURAPA_STAMP}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/fatturapa ${CMAKE_BINARY_DIR}/fatturapa
  COMMAND ${CMAKE_COMMAND} -E touch ${PROGRAM_FATTURAPA_STAMP}
  DEPENDS ${FATTURAPA_FILES}
  COMMENT "Copying the e-invoice schema and stylesheets beside the program"
  VERBATIM)
add_custom_target(program_fatturapa ALL DEPENDS ${PROGRAM_FATTURAPA_STAMP})
add_dependencies(quarvo program_fatturapa)
