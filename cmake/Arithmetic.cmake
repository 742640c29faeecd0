# Results are defined bit for bit by the grouping of every operation, so the
# build must never let the compiler fuse, reassociate or relax floating-point
# arithmetic.

# The options refused, one a line in cmake/forbidden-float-flags.txt (the R
# package's configure reads the same file). The scan below sees CMAKE_*_FLAGS
# only; src/ArithmeticGuard.h, forced into every translation unit that
# computes with the library's arithmetic, stops a compile that gets them
# another way, where the compiler says so in a macro.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/forbidden-float-flags.txt" _veltrane_forbidden_flags REGEX "^-")
if(NOT _veltrane_forbidden_flags)
  message(FATAL_ERROR "cmake/forbidden-float-flags.txt lists no option")
endif()

function(veltrane_refuse_fast_math)
  set(_all "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}")
  foreach(_cfg DEBUG RELEASE RELWITHDEBINFO MINSIZEREL ${CMAKE_BUILD_TYPE})
    string(TOUPPER "${_cfg}" _cfg)
    string(APPEND _all " ${CMAKE_C_FLAGS_${_cfg}} ${CMAKE_CXX_FLAGS_${_cfg}}")
  endforeach()
  foreach(_flag IN LISTS _veltrane_forbidden_flags)
    string(FIND " ${_all} " " ${_flag} " _at)
    if(NOT _at EQUAL -1)
      message(FATAL_ERROR "${_flag} changes floating-point results; Veltrane's results are "
                          "defined bit for bit. Remove it from the compiler flags.")
    endif()
  endforeach()
endfunction()

veltrane_refuse_fast_math()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  message(FATAL_ERROR "Veltrane is built with GCC or Clang (found ${CMAKE_CXX_COMPILER_ID}).")
endif()

# Options for every target that computes with the library's arithmetic.
add_library(veltrane_arithmetic INTERFACE)
target_compile_options(veltrane_arithmetic INTERFACE -ffp-contract=off -fno-fast-math
  "SHELL:-include \"${PROJECT_SOURCE_DIR}/src/ArithmeticGuard.h\"")
# On 32-bit x86 doubles must stay in SSE2 registers: x87 extended precision
# would round every intermediate differently.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  target_compile_options(veltrane_arithmetic INTERFACE -msse2 -mfpmath=sse)
endif()

# Warnings; VELTRANE_WERROR turns them into errors (CI does). The tests form
# sums and reference values in long double on purpose, so theirs leave out
# -Wdouble-promotion.
set(_veltrane_warning_flags
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wundef -Wcast-align -Wcast-qual
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
  $<$<COMPILE_LANGUAGE:CXX>:-Wmissing-declarations>)
if(VELTRANE_WERROR)
  list(APPEND _veltrane_warning_flags -Werror)
endif()
add_library(veltrane_warnings INTERFACE)
target_compile_options(veltrane_warnings INTERFACE ${_veltrane_warning_flags} -Wdouble-promotion)
add_library(veltrane_test_warnings INTERFACE)
target_compile_options(veltrane_test_warnings INTERFACE ${_veltrane_warning_flags})
