# Library conventions of the workbench.
#
# Every src/ folder is one static library. Core libraries link Qt Core, Gui,
# Network, SerialPort, Sql and libzip's header (libzip itself is loaded when
# needed), never Widgets; ui/ subfolders build a
# second library on top. Documents are read and written with the streaming
# classes of Qt Core: nothing links Qt's DOM but the tests and the simulator. Sources are collected by glob so that a new
# file needs no CMake edit.

set_property(GLOBAL PROPERTY K7_CORE_LIBS "")
set_property(GLOBAL PROPERTY K7_UI_LIBS "")

set(K7_CORE_QT Qt6::Core Qt6::Gui Qt6::Network Qt6::SerialPort Qt6::Sql k7zipheaders ${CMAKE_DL_LIBS} ZLIB::ZLIB)
set(K7_UI_QT Qt6::Widgets Qt6::PrintSupport)

# The workbench's program records only the shared libraries its code calls:
# each library it names is loaded, relocated and initialised at every start,
# and the core's libraries name more than the program uses (Qt Network: the
# connection to a controller is a plain socket).
set(K7_PROGRAM_LINK_OPTIONS "LINKER:--as-needed")
# The dynamic linker looks each symbol the program and its libraries import
# up through the loaded libraries in the order the program names them, at
# every start (Qt binds all its imports at load): the libraries that define
# nearly all of them (Qt Widgets, Gui and Core, the C++ library)
# come first, before Qt Svg, SQL, serial port, print support and the rest,
# which every lookup otherwise passes first. LLD keeps a library given
# ahead of the objects when they use it; other linkers drop it there.
if(K7_HAVE_LLD)
  list(APPEND K7_PROGRAM_LINK_OPTIONS
    "$<TARGET_LINKER_FILE:Qt6::Widgets>" "$<TARGET_LINKER_FILE:Qt6::Gui>" "$<TARGET_LINKER_FILE:Qt6::Core>"
    -lstdc++)
endif()

# Every source of the workbench parses much the same Qt and standard
# headers, which cost most of its compile time: they are precompiled once
# for the core libraries and once for the ui libraries, by a library of
# nothing else that has exactly the flags every library of its kind shares
# (a library may add a Qt module of its own, never take one away).
# Only headers the core may include go into the core's set.
set(K7_CORE_PCH
  <QByteArray> <QColor> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo>
  <QHash> <QList> <QMap> <QMutex> <QObject> <QPoint> <QRect> <QRecursiveMutex>
  <QRegularExpression> <QSet> <QSize> <QString> <QStringList> <QThread> <QTimer>
  <QVariant> <QXmlStreamReader>
  <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <vector>)
set(K7_UI_PCH ${K7_CORE_PCH}
  <QAbstractItemModel> <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog>
  <QFormLayout> <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QKeyEvent>
  <QLabel> <QLineEdit> <QMenu> <QPainter> <QPlainTextEdit> <QPushButton> <QTabWidget>
  <QToolButton> <QTreeView> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(K7_PCH_SOURCE "${CMAKE_BINARY_DIR}/generated/k7pch.cpp")
file(CONFIGURE OUTPUT "${K7_PCH_SOURCE}" CONTENT "// Compiled only for the precompiled headers of its library.\n")
add_library(k7pch_core OBJECT "${K7_PCH_SOURCE}")
target_link_libraries(k7pch_core PRIVATE ${K7_CORE_QT})
target_precompile_headers(k7pch_core PRIVATE ${K7_CORE_PCH})
add_library(k7pch_ui OBJECT "${K7_PCH_SOURCE}")
target_link_libraries(k7pch_ui PRIVATE ${K7_CORE_QT} ${K7_UI_QT})
target_precompile_headers(k7pch_ui PRIVATE ${K7_UI_PCH})
set_target_properties(k7pch_core k7pch_ui PROPERTIES AUTOMOC OFF)

# Past the precompiled headers, most of a source's compile time still goes
# to the project's own headers, which the sources of one library share: a
# library compiles its sources K7_UNITY_BATCH at a time, each group as one
# unit, which halves the time its build takes. Every build groups them the
# same way, so what CI compiles is what the program is built from. Names
# private to a source (its anonymous namespace) must therefore differ from
# those of the other sources of its library.
set(K7_UNITY_BATCH 8 CACHE STRING "Sources a workbench library compiles as one unit (OFF: each source alone)")
function(_k7_unity name)
  if(K7_UNITY_BATCH)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${K7_UNITY_BATCH})
  endif()
endfunction()

function(_k7_sources out dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.c")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A core library: every source below the calling folder except its ui/ folder
# and the subfolders named after EXCLUDE (which build libraries of their own);
# or, with DIRS, the sources of those subfolders alone.
function(k7_core_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DIRS" ${ARGN})
  if(ARG_DIRS)
    set(all "")
    foreach(sub ${ARG_DIRS})
      _k7_sources(files "${CMAKE_CURRENT_SOURCE_DIR}/${sub}")
      list(APPEND all ${files})
    endforeach()
  else()
    _k7_sources(all "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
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
    add_dependencies(${name} k7_core_widget_check k7_core_layer_check)
    target_precompile_headers(${name} REUSE_FROM k7pch_core)
    _k7_unity(${name})
    set_property(GLOBAL APPEND PROPERTY K7_CORE_LIBS ${name})
  endif()
  if(NOT ARG_DIRS AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/ui")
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
    target_precompile_headers(${name} REUSE_FROM k7pch_ui)
    _k7_unity(${name})
    set_property(GLOBAL APPEND PROPERTY K7_UI_LIBS ${name})
  endif()
endfunction()

# The libraries link in one ordered pass, each before the ones it uses: the
# floors point one way (cmake/CheckLayers.cmake), so no library needs one
# named before it. CORE and UI list every library from the top down; a
# library that is built but missing from the lists stops the configuration.
function(k7_link_core_libraries)
  cmake_parse_arguments(ARG "" "" "CORE;UI" ${ARGN})
  foreach(kind CORE UI)
    get_property(built GLOBAL PROPERTY K7_${kind}_LIBS)
    set(ordered "")
    foreach(lib ${ARG_${kind}})
      if(TARGET ${lib})
        list(APPEND ordered ${lib})
      endif()
    endforeach()
    foreach(lib ${built})
      if(NOT lib IN_LIST ordered)
        message(FATAL_ERROR "Library ${lib} has no place in the link order of k7_link_core_libraries")
      endif()
    endforeach()
    set(${kind}_ORDER ${ordered})
  endforeach()
  target_link_libraries(k7core INTERFACE ${CORE_ORDER} ${K7_CORE_QT})
  target_include_directories(k7core INTERFACE "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(k7ui INTERFACE ${UI_ORDER} k7core ${K7_UI_QT})
endfunction()

add_library(k7core INTERFACE)
add_library(k7ui INTERFACE)

# The build refuses a source that includes a header of a higher floor.
add_custom_target(k7_core_layer_check
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/src -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  COMMENT "Checking that every source includes only its own floor or lower ones")

# The build refuses a core source that includes a widget header.
add_custom_target(k7_core_widget_check
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/src -P ${PROJECT_SOURCE_DIR}/cmake/CheckNoWidgets.cmake
  COMMENT "Checking that core libraries include no widgets")

# Tests, fuzz replays and benchmarks reach the workbench through k7linked.
# With K7_SHARED_LINK (the test build) it is one shared library that holds
# every library of the workbench: the hundred-odd test executables then
# share one copy of the code and its debug information instead of each
# carrying its own, which spares the linker minutes and the disk gigabytes.
# Without it, the static libraries, as the program itself links them.
function(k7_linked_library)
  add_library(k7linked INTERFACE)
  if(NOT K7_SHARED_LINK)
    target_link_libraries(k7linked INTERFACE k7app k7ui k7core)
    return()
  endif()
  get_property(core GLOBAL PROPERTY K7_CORE_LIBS)
  get_property(ui GLOBAL PROPERTY K7_UI_LIBS)
  set(libs k7app ${ui} ${core})
  set(archives "")
  foreach(lib ${libs})
    list(APPEND archives "$<TARGET_FILE:${lib}>")
  endforeach()
  set(empty "${CMAKE_BINARY_DIR}/generated/k7shared.cpp")
  file(WRITE "${empty}" "// Every object of this library comes from the static libraries it holds.\n")
  add_library(k7shared SHARED "${empty}")
  add_dependencies(k7shared ${libs})
  set_target_properties(k7shared PROPERTIES LINK_DEPENDS "${archives}")
  target_link_libraries(k7shared PRIVATE "-Wl,--whole-archive" ${archives} "-Wl,--no-whole-archive")
  target_link_libraries(k7shared PUBLIC ${K7_CORE_QT} ${K7_UI_QT} PRIVATE Qt6::Svg Fontconfig::Fontconfig)
  target_include_directories(k7linked INTERFACE
    "$<TARGET_PROPERTY:k7app,INTERFACE_INCLUDE_DIRECTORIES>"
    "$<TARGET_PROPERTY:k7ui,INTERFACE_INCLUDE_DIRECTORIES>")
  target_link_libraries(k7linked INTERFACE k7shared)
endfunction()
