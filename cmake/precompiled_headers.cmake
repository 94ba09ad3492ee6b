# Precompiled headers. Most of the time a source takes to compile goes into
# the headers of the standard library, Qt and GoogleTest that every source
# includes: each kind of target parses them once into a precompiled header
# that its sources load instead.
#
# A precompiled header serves only sources compiled with the flags it was made
# with (GCC quietly ignores one made with others, clang refuses it), and a
# library's sources are compiled as position-independent code, an
# executable's are not. So each kind of target shares one, made by a target of
# its own that compiles nothing else (zuvi_precompiled_headers).

# The standard headers most sources include, directly or through the
# project's headers.
set(ZUVI_PRECOMPILED_STD
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <deque> <exception>
  <functional> <map> <memory> <mutex> <optional> <set> <span> <stdexcept> <string>
  <string_view> <thread> <unordered_map> <utility> <variant> <vector>)
# Never <QApplication> nor <QGuiApplication>: each makes qApp another type,
# which a source that includes only <QCoreApplication> does not expect.
set(ZUVI_PRECOMPILED_QT
  <QByteArray> <QColor> <QEvent> <QImage> <QList> <QObject> <QPainter> <QPointer>
  <QString> <QStringList> <QTimer> <QUrl> <QDialog> <QHBoxLayout>
  <QLabel> <QLineEdit> <QPushButton> <QScrollArea> <QVBoxLayout> <QWidget>)
set(ZUVI_PRECOMPILED_GTEST <gtest/gtest.h> <gmock/gmock.h>)

# zuvi_precompiled_headers(<name> <EXECUTABLE|LIBRARY> HEADERS <header>...
#                          LINKS <target>...):
# a target <name> that precompiles HEADERS as the sources of an executable or
# of a library are compiled, with the include folders and definitions that
# linking LINKS gives. Targets of that kind use it with
# target_precompile_headers(<target> REUSE_FROM <name>); their definitions
# must be those of LINKS (more are fine where the headers do not use them).
function(zuvi_precompiled_headers name kind)
  cmake_parse_arguments(ARG "" "" "HEADERS;LINKS" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(kind STREQUAL "EXECUTABLE")
    file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
    add_executable(${name} EXCLUDE_FROM_ALL ${source})
  elseif(kind STREQUAL "LIBRARY")
    file(CONFIGURE OUTPUT ${source} CONTENT "// Only its precompiled header is used.\n")
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  else()
    message(FATAL_ERROR "zuvi_precompiled_headers: ${kind} is neither EXECUTABLE nor LIBRARY")
  endif()
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()
