# The library's sources, by subsystem.
set(VELTRANE_SOURCES
  src/GAUSSCORE/definition/QQp.cpp
  src/GAUSSCORE/definition/GaussMasterPlain.cpp
  src/GAUSSCORE/definition/GaussCheck.cpp
  src/GAUSSCORE/dispatch/Cpu.cpp
  src/GAUSSCORE/lanes/QQpLanes.cpp
  src/GAUSSCORE/lanes/QQpLanesPortable.cpp
  src/GAUSSCORE/lanes/QQpLanesSse2.cpp
  src/GAUSSCORE/lanes/QQpLanesAvx2.cpp
  src/GAUSSCORE/lanes/QQpLanesAvx2FusedDiv.cpp
  src/GAUSSCORE/lanes/QQpLanesAvx512.cpp
  src/GAUSSCORE/lanes/QQpLanesAvx512FusedDiv.cpp
  src/GAUSSCORE/solver/EvaluationTable.cpp
  src/GAUSSCORE/solver/Isolation.cpp
  src/GAUSSCORE/solver/Refinement.cpp
  src/GAUSSCORE/solver/FastSolver.cpp
  src/GAUSSCORE/GaussMaster.cpp
  src/JACOBI/Jacobi.cpp
  src/JACOBI/Radau_Jacobi.cpp
  src/JACOBI/Lobatto_Jacobi.cpp
  src/JACOBI/Symmetric_Jacobi.cpp
  src/LAGUERRE/Laguerre.cpp
  src/LAGUERRE/Radau_Laguerre.cpp
  src/HERMITE/HermiteHalves.cpp
  src/HERMITE/Hermite.cpp
  src/exports/LibMain.cpp
  src/exports/dllGaussMaster.cpp
  src/exports/RuleEntries.cpp
  src/exports/Resolution.cpp
  src/exports/CheckedRules.cpp
  src/exports/Interface.cpp
  src/exports/Status.cpp
  src/GRIDS/GridLaws.cpp
  src/GRIDS/IndexSet.cpp
  src/GRIDS/Grid.cpp
  src/GRIDS/MvNorm.cpp
  src/GRIDS/Expect.cpp
)

# Windows only: the DLL start-up hook that forwards to LibMain.
if(WIN32)
  list(APPEND VELTRANE_SOURCES src/exports/DllEntry_win32.cpp)
endif()
