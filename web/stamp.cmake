# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the service worker with a stamp of the built game files, so that a
# new build is a new worker. cmake -DSOURCE= -DTARGET= -DFILES=a;b -P stamp.cmake
set(stamp "")
foreach(f ${FILES})
  file(SHA256 "${f}" h)
  string(APPEND stamp "${h}")
endforeach()
string(SHA256 stamp "${stamp}")
string(SUBSTRING "${stamp}" 0 16 TESSRA_BUILD_STAMP)
configure_file("${SOURCE}" "${TARGET}" @ONLY)
