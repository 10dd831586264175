# Fails when a core source includes a header of a higher floor. The floors
# point one way: a file includes only its own floor or lower ones, and a
# lower floor reaches an upper one through an interface it owns.
#
#   cmake -DSRC=<src> -P CheckLayers.cmake               fail on the first upward include
#   cmake -DSRC=<src> -DREPORT=ON -P CheckLayers.cmake   list every upward include and count them
#
# The table: a folder below src/ and its floor; the first matching prefix
# wins, so a deeper folder comes before its parent. The values floor is
# itself ordered (iec, library, globals, pou).
set(K7_FLOORS
  "platform/=10"
  "model/xml/=20" "model/log/=20" "model/archive/=20" "model/checksum/=20"
  "model/settings/=20" "model/clipboard/=20" "model/services/=20"
  "model/iec/=31" "model/library/=32" "model/globals/=33" "model/pou/=34"
  "hardware/=40" "ladder/=40" "model/app/=40" "model/task/=40" "model/recipes/=40" "model/opc/=40"
  "comm/online/=60" "comm/tools/=60" "comm/=40"
  "project/controller/=50" "project/project/=50"
  "build/=60" "shell/=60" "inspector/=60"
  "model/startup/=40"
  "app/=80")

set(K7_FLOOR_NAMES "10=platform" "20=foundation" "31=values (iec)" "32=values (library)"
  "33=values (globals)" "34=values (pou)" "40=parts" "50=project" "60=build, online, shell, inspector"
  "70=windows" "80=app")

# The floor of a path relative to src/; ui/ folders sit above every core floor.
function(k7_floor_of path out)
  if(path MATCHES "(^|/)ui/")
    if(path MATCHES "^app/")
      set(${out} 80 PARENT_SCOPE)
    else()
      set(${out} 70 PARENT_SCOPE)
    endif()
    return()
  endif()
  foreach(entry ${K7_FLOORS})
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 prefix)
    list(GET pair 1 floor)
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0)
      set(${out} ${floor} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(k7_floor_name floor out)
  foreach(entry ${K7_FLOOR_NAMES})
    if(entry MATCHES "^${floor}=(.*)$")
      set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "${floor}" PARENT_SCOPE)
endfunction()

# SRC may be given relative to the folder the script runs in.
get_filename_component(SRC "${SRC}" ABSOLUTE)
file(GLOB_RECURSE files "${SRC}/*.cpp" "${SRC}/*.h")
list(SORT files)
set(count 0)
set(bad "")
foreach(f ${files})
  file(RELATIVE_PATH rel "${SRC}" "${f}")
  k7_floor_of("${rel}" own)
  if(own STREQUAL "")
    continue()
  endif()
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(inc "${CMAKE_MATCH_1}")
    k7_floor_of("${inc}" theirs)
    if(theirs STREQUAL "" OR NOT theirs GREATER own)
      continue()
    endif()
    math(EXPR count "${count} + 1")
    k7_floor_name(${own} ownname)
    k7_floor_name(${theirs} theirname)
    string(APPEND bad "\n  ${rel} (${ownname}) includes ${inc} (${theirname})")
  endforeach()
endforeach()

if(REPORT)
  message("${bad}\nUpward includes: ${count}")
elseif(count GREATER 0)
  message(FATAL_ERROR "A file includes a header of a higher floor; "
    "reach the upper floor through an interface the lower one owns:${bad}")
endif()
