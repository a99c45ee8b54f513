# The "glyps" folder of button pictures beside the program, made from the Tango icon theme by
# scripts/make-glyps.sh (ImageMagick). Rebuilt when the script changes.
set(GLYPS_DIR ${CMAKE_BINARY_DIR}/glyps)
set(GLYPS_STAMP ${CMAKE_BINARY_DIR}/glyps.stamp)
add_custom_command(
  OUTPUT ${GLYPS_STAMP}
  COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/make-glyps.sh ${GLYPS_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${GLYPS_STAMP}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-glyps.sh
  COMMENT "Making the glyps folder"
  VERBATIM)
add_custom_target(glyps ALL DEPENDS ${GLYPS_STAMP})
if(TARGET quarvo)
  add_dependencies(quarvo glyps)
endif()
