# The library's sources, by subsystem.
set(VELTRANE_SOURCES
  src/GAUSSCORE/QQp.cpp
  src/GAUSSCORE/GaussMaster.cpp
  src/GAUSSCORE/GaussCheck.cpp
  src/GAUSSCORE/Cpu.cpp
  src/GAUSSCORE/QQpLanes.cpp
  src/GAUSSCORE/QQpLanesPortable.cpp
  src/GAUSSCORE/QQpLanesSse2.cpp
  src/GAUSSCORE/QQpLanesAvx2.cpp
  src/GAUSSCORE/QQpLanesAvx2FusedDiv.cpp
  src/GAUSSCORE/QQpLanesAvx512.cpp
  src/GAUSSCORE/QQpLanesAvx512FusedDiv.cpp
  src/GAUSSCORE/EvaluationTable.cpp
  src/GAUSSCORE/Isolation.cpp
  src/GAUSSCORE/Refinement.cpp
  src/GAUSSCORE/FastSolver.cpp
  src/GAUSSCORE/SolverDispatch.cpp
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
  src/exports/Families.cpp
  src/exports/Interface.cpp
  src/exports/Status.cpp
  src/GRIDS/GridLaws.cpp
  src/GRIDS/IndexSet.cpp
  src/GRIDS/Grid.cpp
  src/GRIDS/MvNorm.cpp
  src/GRIDS/Expect.cpp
  # Elementary and special functions, the same bits on every platform.
  src/SPECIAL/Scaling.cpp
  src/SPECIAL/ExpDD.cpp
  src/SPECIAL/Exp.cpp
  src/SPECIAL/LogDD.cpp
  src/SPECIAL/Log.cpp
  src/SPECIAL/LogGamma.cpp
  src/SPECIAL/LogBeta.cpp
  src/SPECIAL/LogGammaRatio.cpp
  src/SPECIAL/Erf.cpp
  src/SPECIAL/SinPi.cpp
)

# Windows only: the DLL start-up hook that forwards to LibMain.
if(WIN32)
  list(APPEND VELTRANE_SOURCES src/exports/DllEntry_win32.cpp)
endif()
