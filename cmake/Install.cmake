# Installation: the shared library with its SONAME links, the static
# library (VELTRANE_BUILD_STATIC, not on Windows), the public headers, the
# veltrane command when it is built, pkg-config files and a CMake package
# (find_package(veltrane) -> imported targets veltrane::veltrane, the shared
# library, and veltrane::veltrane_static).
#
#   cmake --install build [--prefix DIR]
#
# Layout (GNUInstallDirs):
#   LIBDIR/libveltrane.so -> libveltrane.so.1 -> libveltrane.so.1.0.0
#   LIBDIR/libveltrane.a
#   INCLUDEDIR/veltrane.h, veltrane_rules.h, veltrane.hpp, veltrane_grids.h(pp), veltrane_recurrence.h(pp)
#   BINDIR/veltrane, MANDIR/man1/veltrane.1
#   LIBDIR/pkgconfig/veltrane.pc (shared), veltrane-static.pc (static)
#   LIBDIR/cmake/veltrane/veltrane{Config,ConfigVersion,Targets*}.cmake
#   DOCDIR/LICENSE (share/doc/veltrane)
# On Windows the DLL goes to BINDIR and its import library to LIBDIR.
# Nothing installed names src/: the internal targets are not installed.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VELTRANE_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/veltrane")

# The name consumers use, also for a build that takes this tree in with
# add_subdirectory.
if(NOT TARGET veltrane::veltrane)
  add_library(veltrane::veltrane ALIAS veltrane)
endif()
if(TARGET veltrane_static AND NOT TARGET veltrane::veltrane_static)
  add_library(veltrane::veltrane_static ALIAS veltrane_static)
endif()

set(_veltrane_installed veltrane)
if(TARGET veltrane_static)
  list(APPEND _veltrane_installed veltrane_static)
endif()
install(TARGETS ${_veltrane_installed} EXPORT veltraneTargets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT Runtime NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT Development
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Runtime)
install(FILES "${PROJECT_SOURCE_DIR}/include/veltrane.h" "${PROJECT_SOURCE_DIR}/include/veltrane_rules.h"
  "${PROJECT_SOURCE_DIR}/include/veltrane.hpp" "${PROJECT_SOURCE_DIR}/include/veltrane_grids.h"
  "${PROJECT_SOURCE_DIR}/include/veltrane_grids.hpp" "${PROJECT_SOURCE_DIR}/include/veltrane_recurrence.h"
  "${PROJECT_SOURCE_DIR}/include/veltrane_recurrence.hpp"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT Development)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT Runtime)

if(TARGET veltrane_cli)
  # The command finds the library of its own install tree, wherever that
  # tree is moved: RPATH relative to the executable's folder. A library
  # directory the linker searches anyway (/usr/lib/...) needs none.
  get_target_property(_veltrane_cli_rpath veltrane_cli INSTALL_RPATH)
  if(NOT _veltrane_cli_rpath AND NOT WIN32 AND NOT APPLE
     AND NOT "${CMAKE_INSTALL_FULL_LIBDIR}" IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
    file(RELATIVE_PATH _veltrane_bin_to_lib
      "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
    set_target_properties(veltrane_cli PROPERTIES INSTALL_RPATH "$ORIGIN/${_veltrane_bin_to_lib}")
  endif()
  install(TARGETS veltrane_cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Runtime)
  install(FILES "${PROJECT_SOURCE_DIR}/cli/veltrane.1"
    DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT Runtime)
endif()

# CMake package: the exported target, a config file and a version file.
# Any 1.x satisfies a request for 1.y with y <= x; 2.0 would not.
install(EXPORT veltraneTargets
  NAMESPACE veltrane::
  DESTINATION "${VELTRANE_INSTALL_CMAKEDIR}"
  COMPONENT Development)
configure_package_config_file(
  "${PROJECT_SOURCE_DIR}/cmake/veltraneConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/package/veltraneConfig.cmake"
  INSTALL_DESTINATION "${VELTRANE_INSTALL_CMAKEDIR}")
write_basic_package_version_file(
  "${PROJECT_BINARY_DIR}/package/veltraneConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}"
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/package/veltraneConfig.cmake"
  "${PROJECT_BINARY_DIR}/package/veltraneConfigVersion.cmake"
  DESTINATION "${VELTRANE_INSTALL_CMAKEDIR}"
  COMPONENT Development)

# pkg-config file. It names the prefix of the install itself: it is written
# when `cmake --install` runs, so `--prefix DIR` there gives DIR (DESTDIR
# staging is left out, as packaging expects). Directories that
# GNUInstallDirs leaves relative are written relative to ${prefix}.
foreach(_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
    set(_veltrane_pc_${_dir} "${CMAKE_INSTALL_${_dir}}")
  else()
    set(_veltrane_pc_${_dir} "\${prefix}/${CMAKE_INSTALL_${_dir}}")
  endif()
endforeach()
# veltrane.pc links the shared library; veltrane-static.pc the archive by
# its path (a -l would find the shared library beside it first) with what
# the archive's objects need: the C++ run-time library and libm.
set(_veltrane_pc_files veltrane)
set(_veltrane_pc_libs_veltrane "-L\${libdir} -lveltrane")
set(_veltrane_pc_name_veltrane "veltrane")
if(TARGET veltrane_static)
  list(APPEND _veltrane_pc_files veltrane-static)
  set(_veltrane_pc_libs_veltrane-static "\${libdir}/libveltrane.a -lstdc++ -lm")
  set(_veltrane_pc_name_veltrane-static "veltrane (static library)")
endif()
foreach(_pc IN LISTS _veltrane_pc_files)
  set(_veltrane_pc_out "${PROJECT_BINARY_DIR}/package/${_pc}.pc")
  install(CODE "
    set(VELTRANE_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(VELTRANE_PC_LIBDIR [==[${_veltrane_pc_LIBDIR}]==])
    set(VELTRANE_PC_INCLUDEDIR [==[${_veltrane_pc_INCLUDEDIR}]==])
    set(VELTRANE_PC_VERSION [==[${PROJECT_VERSION}]==])
    set(VELTRANE_PC_DESCRIPTION [==[${PROJECT_DESCRIPTION}]==])
    set(VELTRANE_PC_NAME [==[${_veltrane_pc_name_${_pc}}]==])
    set(VELTRANE_PC_LIBS [==[${_veltrane_pc_libs_${_pc}}]==])
    configure_file([==[${PROJECT_SOURCE_DIR}/cmake/veltrane.pc.in]==] [==[${_veltrane_pc_out}]==] @ONLY)
  " COMPONENT Development)
  install(FILES "${_veltrane_pc_out}"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig"
    COMPONENT Development)
endforeach()
