# Fails when a core source (src/ outside the ui/ folders and app) includes a
# QtWidgets or QtPrintSupport header; the core halves of shell and inspector
# are core too.
file(GLOB_RECURSE files "${SRC}/*.cpp" "${SRC}/*.h")
set(bad "")
foreach(f ${files})
  if(f MATCHES "/ui/" OR f MATCHES "/src/app/")
    continue()
  endif()
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*<(QtWidgets|QtPrintSupport|QWidget|QDialog|QMainWindow|QApplication|QMessageBox|QAbstractButton|QPushButton|QLabel|QLineEdit|QTreeView|QTableView|QMenu|QAction|QToolBar|QDockWidget|QPrinter|QFileDialog|QInputDialog|QComboBox|QCheckBox|QSpinBox|QLayout|QVBoxLayout|QHBoxLayout|QGridLayout|QFormLayout|QScrollArea|QStyle|QHeaderView|QPlainTextEdit|QTextEdit|QTabWidget|QSplashScreen|QProgressBar|QStatusBar|QMenuBar|QTreeWidget|QListWidget|QTableWidget|QGraphicsView|QScrollBar)[/>]")
  if(lines)
    string(APPEND bad "\n  ${f}: ${lines}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "Core libraries must not include widget headers:${bad}")
endif()
