# Compile caching and precompiled headers. Neither changes what is built or
# checked; both only make a rebuild (and the second build of a check) cheaper.

# ccache where it is installed. The sloppiness lets it cache sources compiled
# against a precompiled header; nothing here depends on __DATE__ or __TIME__.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Paths relative to the checkout, so a clone in another folder (CI's fresh
  # one) still finds what an earlier build compiled. The inode cache keeps a
  # file's hash while it is unchanged: every source reads a precompiled header
  # of 200-270 MB, hashed once instead of once per source. The depend mode
  # takes the headers from the compiler's dependency file: a miss no longer
  # runs the preprocessor first (a sixth of a cold build's time).
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_INODECACHE=true CCACHE_DEPEND=true ${CCACHE_PROGRAM})
  # With debug information ccache also keys each object on the build folder,
  # unless the folder is mapped away; the debug information then names
  # sources relative to the checkout (./build/../platform/...).
  add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.)
endif()

# gold links a test program about four times as fast as the default linker
# (0.5 s against 1.9), and a check links some forty programs. It comes with
# binutils; where it does not work, the default linker stays.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold GLYPHVANE_HAS_GOLD)
if(GLYPHVANE_HAS_GOLD)
  add_link_options(-fuse-ld=gold)
endif()

# The Qt and standard headers most sources include, parsed once per build
# instead of once per source. One header for the rooms, one for the tests
# (adding GoogleTest and QtTest); each is built by one target and reused by
# the others, so a build compiles two precompiled headers in all.
option(GLYPHVANE_PCH "Precompile the common Qt, standard and GoogleTest headers" ON)
set(GLYPHVANE_PCH_HEADERS
  <algorithm> <array> <functional> <memory> <optional> <utility>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QString> <QStringList>
  <QApplication> <QLabel> <QLineEdit> <QListWidget> <QPainter> <QTextEdit> <QTimer> <QWidget>)

# glyphvane_share_pch(OWNER target [HEADERS ...] USERS ...): OWNER builds the
# header (given HEADERS), USERS reuse it; all are compiled with the same flags.
function(glyphvane_share_pch)
  cmake_parse_arguments(ARG "" "OWNER" "HEADERS;USERS" ${ARGN})
  if(NOT GLYPHVANE_PCH)
    return()
  endif()
  if(ARG_HEADERS)
    target_precompile_headers(${ARG_OWNER} PRIVATE ${ARG_HEADERS})
  endif()
  foreach(user ${ARG_USERS})
    target_precompile_headers(${user} REUSE_FROM ${ARG_OWNER})
  endforeach()
endfunction()
