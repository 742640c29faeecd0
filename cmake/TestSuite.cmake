# Whether the test suite is built: VELTRANE_BUILD_TESTS is AUTO (the
# default), ON or OFF.
#
#   AUTO  the tests are built where they can be built and run: GoogleTest is
#         found and the build is not a cross build (whose test programs would
#         need the target's GoogleTest and an emulator). Decided again at
#         every configure, so installing GoogleTest later turns them on.
#   ON    the tests are built; without GoogleTest the configure stops and
#         says so.
#   OFF   the library and the command only.
#
# A configure message says which, and why. The answer is left in a normal
# variable of the same name, ON or OFF, which hides the cache entry for the
# rest of the configure: every `if(VELTRANE_BUILD_TESTS)` below reads it.

set(VELTRANE_BUILD_TESTS AUTO CACHE STRING
    "Build the test suite: AUTO (where GoogleTest is found and not cross-compiling), ON or OFF")
set_property(CACHE VELTRANE_BUILD_TESTS PROPERTY STRINGS AUTO ON OFF)

string(TOUPPER "${VELTRANE_BUILD_TESTS}" _veltrane_tests_asked)
if(_veltrane_tests_asked STREQUAL "AUTO")
  if(CMAKE_CROSSCOMPILING)
    set(_veltrane_tests OFF)
    message(STATUS "Veltrane: tests not built (cross-compiling); -DVELTRANE_BUILD_TESTS=ON builds them, "
                   "given GoogleTest for the target and an emulator")
  else()
    find_package(GTest QUIET)
    if(GTest_FOUND)
      set(_veltrane_tests ON)
      message(STATUS "Veltrane: tests built (GoogleTest found); -DVELTRANE_BUILD_TESTS=OFF leaves them out")
    else()
      set(_veltrane_tests OFF)
      message(STATUS "Veltrane: tests not built (GoogleTest not found); install GoogleTest "
                     "(Debian: libgtest-dev) to build them, -DVELTRANE_BUILD_TESTS=ON to require it")
    endif()
  endif()
elseif(VELTRANE_BUILD_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR "VELTRANE_BUILD_TESTS=${VELTRANE_BUILD_TESTS}, but GoogleTest was not found. "
                        "Install it (Debian: apt-get install libgtest-dev), point CMAKE_PREFIX_PATH at it, "
                        "or configure with -DVELTRANE_BUILD_TESTS=AUTO or OFF.")
  endif()
  set(_veltrane_tests ON)
  message(STATUS "Veltrane: tests built (VELTRANE_BUILD_TESTS=${VELTRANE_BUILD_TESTS})")
else()
  set(_veltrane_tests OFF)
  message(STATUS "Veltrane: tests not built (VELTRANE_BUILD_TESTS=${VELTRANE_BUILD_TESTS})")
endif()
set(VELTRANE_BUILD_TESTS ${_veltrane_tests})

# veltrane_missing_tool_test(<test name> <what is missing>): in place of a
# test that cannot run because a tool it needs is missing, a test of the same
# name that fails and says what is missing, with a configure warning: a
# required check never drops out of the suite unseen.
function(veltrane_missing_tool_test name why)
  set(_script "${PROJECT_BINARY_DIR}/veltrane_missing_tool.cmake")
  if(NOT EXISTS "${_script}")
    file(WRITE "${_script}" "message(FATAL_ERROR \"\${VELTRANE_TEST}: \${VELTRANE_MISSING}\")\n")
  endif()
  message(WARNING "${name} cannot run: ${why}; the test is registered to fail")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} "-DVELTRANE_TEST=${name}" "-DVELTRANE_MISSING=${why}"
                                -P "${_script}")
endfunction()
