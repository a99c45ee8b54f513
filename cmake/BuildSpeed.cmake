# What keeps a cold build short on a small machine (CI clones anew, with an empty compiler
# cache, on two cores): the fastest linker at hand, precompiled Qt, standard and GoogleTest
# headers shared by the targets whose flags match, and no debug information where nobody runs a
# debugger (.ci/run sets QUARVO_DEBUG_INFO=OFF; the code is optimised as in a developer's build).

# mold, else lld, else the system's linker: each of the 30-odd programs links the whole
# program's code.
include(CheckLinkerFlag)
foreach(linker mold lld)
  check_linker_flag(CXX "-fuse-ld=${linker}" QUARVO_LINKER_${linker})
  if(QUARVO_LINKER_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()

# ccache, which caches the precompiled headers and their users too with these settings. On a miss
# it takes the headers from the compiler's dependency file rather than running the preprocessor
# first (a quarter of a cold compile), and it remembers the hashes of unchanged headers.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(QUARVO_CCACHE_LAUNCHER env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_DEPEND=1 CCACHE_INODECACHE=1
      ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QUARVO_CCACHE_LAUNCHER})
  set(CMAKE_C_COMPILER_LAUNCHER ${QUARVO_CCACHE_LAUNCHER})
endif()

option(QUARVO_DEBUG_INFO "Debug information in the objects (as the build type gives)" ON)
if(NOT QUARVO_DEBUG_INFO)
  # After the build type's -g on the command line, so it wins.
  add_compile_options(-g0)
endif()

option(QUARVO_PCH "Precompile the Qt, standard and GoogleTest headers" ON)

set(QUARVO_PCH_CORE
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
  <QObject> <QRegularExpression> <QSet> <QString> <QStringList> <QVariant>
  <algorithm> <array> <functional> <map> <memory> <optional> <stdexcept> <utility> <vector>)
set(QUARVO_PCH_WIDGETS
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDateEdit> <QDialog> <QFormLayout>
  <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QMenu>
  <QPlainTextEdit> <QPushButton> <QRadioButton> <QTableView> <QTableWidget> <QToolButton>
  <QVBoxLayout>)
set(QUARVO_PCH_TESTS <gtest/gtest.h>)

# quarvo_precompile(target kind): the headers of a kind (core, widgets, core-tests,
# widget-tests) are compiled once, by the first target of that kind; the others reuse them.
function(quarvo_precompile target kind)
  if(NOT QUARVO_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY QUARVO_PCH_OWNER_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
    return()
  endif()
  set(headers ${QUARVO_PCH_CORE})
  if(kind MATCHES "widget")
    list(APPEND headers ${QUARVO_PCH_WIDGETS})
  endif()
  if(kind MATCHES "tests")
    list(APPEND headers ${QUARVO_PCH_TESTS})
  endif()
  if(kind STREQUAL "widget-tests")
    list(APPEND headers <QTest>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  set_property(GLOBAL PROPERTY QUARVO_PCH_OWNER_${kind} ${target})
endfunction()
