# veltrane_discover_tests(<target> [LABELS <label>...] <gtest_discover_tests
# options>...): the target's tests as gtest_discover_tests registers them,
# with the labels given; those matching the GoogleTest filter patterns in
# VELTRANE_SLOW_TESTS_<target> also get the label "slow" (two discoveries of
# one program, whose filters split its tests; the names are those of one).
# CI stages select tests by label, never by name.
#
# The labels are set by a file CTest reads after the discovered tests:
# gtest_discover_tests cannot pass a property whose value is a list.
function(veltrane_discover_tests target)
  cmake_parse_arguments(D "" "" "PROPERTIES;LABELS" ${ARGN})
  set(_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
  if(DEFINED VELTRANE_SLOW_TESTS_${target})
    list(JOIN VELTRANE_SLOW_TESTS_${target} ":" _slow)
    gtest_discover_tests(${target} ${D_UNPARSED_ARGUMENTS} TEST_FILTER "-${_slow}"
                         TEST_LIST _veltrane_${target}_fast PROPERTIES ${D_PROPERTIES})
    gtest_discover_tests(${target} ${D_UNPARSED_ARGUMENTS} TEST_FILTER "${_slow}"
                         TEST_LIST _veltrane_${target}_slow PROPERTIES ${D_PROPERTIES})
    set(_slow_labels ${D_LABELS} slow)
  else()
    gtest_discover_tests(${target} ${D_UNPARSED_ARGUMENTS}
                         TEST_LIST _veltrane_${target}_fast PROPERTIES ${D_PROPERTIES})
    set(_slow_labels "")
  endif()
  file(WRITE "${_file}" "\
foreach(_t IN LISTS _veltrane_${target}_fast)
  set_tests_properties(\"\${_t}\" PROPERTIES LABELS \"${D_LABELS}\")
endforeach()
foreach(_t IN LISTS _veltrane_${target}_slow)
  set_tests_properties(\"\${_t}\" PROPERTIES LABELS \"${_slow_labels}\")
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_file}")
endfunction()
