# Runs the catalog's SQL sources, in the given order, through sqlite3 into
# a fresh database file OUT. Any SQL error fails the build.
foreach(f ${SOURCES})
  file(READ "${f}" text)
  string(APPEND all "${text}\n")
endforeach()
get_filename_component(dir "${OUT}" DIRECTORY)
file(WRITE "${dir}/catalog.sql.tmp" "BEGIN;\n${all}\nCOMMIT;\n")
execute_process(COMMAND "${SQLITE3}" -bail "${OUT}" INPUT_FILE "${dir}/catalog.sql.tmp"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
file(REMOVE "${dir}/catalog.sql.tmp")
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "Catalog SQL failed: ${err}")
endif()
