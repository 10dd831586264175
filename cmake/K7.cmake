# Library conventions of the workbench.
#
# Every src/ folder is one static library. Core libraries link Qt Core, Gui,
# Xml, Network, SerialPort, Sql and libzip, never Widgets; ui/ subfolders
# build a second library on top. Sources are collected by glob so that a new
# file needs no CMake edit.

set_property(GLOBAL PROPERTY K7_CORE_LIBS "")
set_property(GLOBAL PROPERTY K7_UI_LIBS "")

set(K7_CORE_QT Qt6::Core Qt6::Gui Qt6::Xml Qt6::Network Qt6::SerialPort Qt6::Sql PkgConfig::LIBZIP)
set(K7_UI_QT Qt6::Widgets Qt6::PrintSupport)

function(_k7_sources out dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.c")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A core library: every source below the calling folder except its ui/ folder
# and the subfolders named after EXCLUDE (which build libraries of their own).
function(k7_core_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  _k7_sources(all "${CMAKE_CURRENT_SOURCE_DIR}")
  list(FILTER all EXCLUDE REGEX "/ui/")
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER all EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  # A folder of headers alone (shared enumerations) builds no library.
  set(compiled ${all})
  list(FILTER compiled INCLUDE REGEX "\\.(cpp|c)$")
  if(compiled)
    add_library(${name} STATIC ${all})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${K7_CORE_QT})
    add_dependencies(${name} k7_core_widget_check)
    set_property(GLOBAL APPEND PROPERTY K7_CORE_LIBS ${name})
  endif()
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/ui")
    k7_ui_library(${name}_ui "${CMAKE_CURRENT_SOURCE_DIR}/ui")
  endif()
endfunction()

# A ui library: windows and dialogs, free to use widgets.
function(k7_ui_library name dir)
  _k7_sources(all "${dir}")
  if(all)
    add_library(${name} STATIC ${all})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC k7core ${K7_UI_QT})
    set_property(GLOBAL APPEND PROPERTY K7_UI_LIBS ${name})
  endif()
endfunction()

# The core subsystems call each other (a controller owns devices, devices own
# global variable groups), so the static libraries form a cycle that the
# linker resolves by rescanning the group.
function(k7_link_core_libraries)
  get_property(libs GLOBAL PROPERTY K7_CORE_LIBS)
  string(REPLACE ";" "," group "${libs}")
  target_link_libraries(k7core INTERFACE "$<LINK_GROUP:RESCAN,${group}>" ${K7_CORE_QT})
  target_include_directories(k7core INTERFACE "${PROJECT_SOURCE_DIR}/src")
  get_property(uilibs GLOBAL PROPERTY K7_UI_LIBS)
  target_link_libraries(k7ui INTERFACE ${uilibs} k7core ${K7_UI_QT})
endfunction()

add_library(k7core INTERFACE)
add_library(k7ui INTERFACE)

# The build refuses a core source that includes a widget header.
add_custom_target(k7_core_widget_check
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/src -P ${PROJECT_SOURCE_DIR}/cmake/CheckNoWidgets.cmake
  COMMENT "Checking that core libraries include no widgets")
