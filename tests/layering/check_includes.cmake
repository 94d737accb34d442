# SPDX-License-Identifier: GPL-3.0-or-later
# Every #include "folder/..." in src/ against the stack of docs/architecture.md:
#   cmake -DSOURCE_DIR=<tree> -P check_includes.cmake
# Fails, naming each file and include, when a folder reaches one it may not,
# or when the engine's library includes a file that is not its own.

# What each folder of src/ may include besides itself. The play folders sit on
# one level and use each other; the entry points (src/*.cpp) may use all.
set(ALLOWED_platform "")
set(ALLOWED_launch "")
set(ALLOWED_model platform)
set(ALLOWED_screen platform model)
set(ALLOWED_wedgora platform model)
set(PLAY paint text solver manual solutions games)
foreach(folder ${PLAY})
  set(ALLOWED_${folder} platform model screen wedgora ${PLAY})
endforeach()
set(ALLOWED_shell platform model screen wedgora ${PLAY})

# The files of the engine's library (tessra_wedgora_engine and the shape
# table it links, tessra_pieces): they include each other and nothing else.
set(ENGINE_FILES src/wedgora/engine.h src/wedgora/engine.cpp src/wedgora/threads.h src/wedgora/threads.cpp
  src/model/pieces.h src/model/pieces.cpp)

# Edges that break the stack for now, as "file>header" (none at present).
set(EXCEPTIONS)

file(GLOB folders RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
set(broken "")
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${folder})
    continue()
  endif()
  if(NOT DEFINED ALLOWED_${folder})
    string(APPEND broken "\n  src/${folder}/ has no place in the stack")
    continue()
  endif()
  file(GLOB files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      if(NOT header MATCHES "/")
        continue()  # beside the file itself
      endif()
      string(REGEX REPLACE "/.*" "" target "${header}")
      if(target STREQUAL folder)
        continue()
      endif()
      list(FIND ALLOWED_${folder} ${target} at)
      list(FIND EXCEPTIONS "${file}>${header}" excepted)
      if(at EQUAL -1 AND excepted EQUAL -1)
        string(APPEND broken "\n  ${file} includes ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()
foreach(file ${ENGINE_FILES})
  if(NOT EXISTS ${SOURCE_DIR}/${file})
    string(APPEND broken "\n  ${file} of the engine's library is gone")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    list(FIND ENGINE_FILES "src/${header}" at)
    if(at EQUAL -1)
      string(APPEND broken "\n  ${file}, of the engine's library, includes ${header}")
    endif()
  endforeach()
endforeach()

if(broken)
  message(FATAL_ERROR "includes against the stack of docs/architecture.md:${broken}")
endif()
