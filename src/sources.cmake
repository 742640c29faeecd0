# The library's sources, by subsystem.
set(VELTRANE_SOURCES
  src/GAUSSCORE/definition/QQp.cpp
  src/GAUSSCORE/definition/GaussMasterPlain.cpp
  src/GAUSSCORE/definition/GaussCheck.cpp
  src/GAUSSCORE/dispatch/Cpu.cpp
  src/GAUSSCORE/lanes/QQpLanes.cpp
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
  src/exports/Families.cpp
  src/exports/Interface.cpp
  src/exports/Status.cpp
  src/GRIDS/GridLaws.cpp
  src/GRIDS/IndexSet.cpp
  src/GRIDS/Grid.cpp
  src/GRIDS/NestedGrid.cpp
  src/GRIDS/MvNorm.cpp
  src/GRIDS/IsotropicLevels.cpp
  src/GRIDS/Expect.cpp
  src/GRIDS/nested/NestedRules.cpp
  src/GRIDS/nested/GenzKeister.cpp
  src/GRIDS/nested/GaussPatterson.cpp
  src/GRIDS/nested/Fejer.cpp
  src/GRIDS/nested/Leja.cpp
  src/GRIDS/nested/Interpolatory.cpp
  src/GRIDS/expect/Sequences.cpp
  src/GRIDS/expect/Run.cpp
  src/GRIDS/expect/GaussLevels.cpp
  src/GRIDS/expect/Surplus.cpp
  src/GRIDS/expect/Integrate.cpp
  src/LARGE/StartValue.cpp
  src/LARGE/RootMarch.cpp
  src/LARGE/LargeGauss.cpp
  src/LARGE/LargeRules.cpp
  # Rules of a law described by the caller: recurrence coefficients, data, mixtures.
  src/LAWS/recurrence/RecurrenceSolver.cpp
  src/LAWS/recurrence/RecurrenceRule.cpp
  src/exports/RecurrenceEntries.cpp
  src/LAWS/discrete/Lanczos.cpp
  src/LAWS/discrete/DiscreteLaw.cpp
  src/exports/DiscreteEntries.cpp
  # Laws: coefficients by closed forms or the discretized Stieltjes procedure.
  src/LAWS/stieltjes/PanelRule.cpp
  src/LAWS/stieltjes/Discretization.cpp
  src/LAWS/stieltjes/Stieltjes.cpp
  src/LAWS/densities/Densities.cpp
  src/LAWS/closedform/ClosedForms.cpp
  src/LAWS/LawTable.cpp
  src/LAWS/LawCoefficients.cpp
  src/LAWS/RuleFromCoefficients.cpp
  src/exports/LawInterface.cpp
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

# The recurrence kernels' entry files: one per row of the kernel list,
# each generated from the one template with the row's name (the kernel's
# target choices are in src/GAUSSCORE/lanes/KernelTarget.h).
# tools/r-package.sh generates the R package's copies the same way.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/GAUSSCORE/dispatch/KernelList.h" _veltrane_kernel_rows
     REGEX "^VELTRANE_KERNEL\\(")
if(NOT _veltrane_kernel_rows)
  message(FATAL_ERROR "src/GAUSSCORE/dispatch/KernelList.h lists no kernel")
endif()
set(VELTRANE_KERNELS)
foreach(_row IN LISTS _veltrane_kernel_rows)
  string(REGEX REPLACE "^VELTRANE_KERNEL\\(([A-Za-z0-9]+),.*" "\\1" KERNEL "${_row}")
  list(APPEND VELTRANE_KERNELS ${KERNEL})
  set(_entry "${PROJECT_BINARY_DIR}/generated/GAUSSCORE/lanes/QQpLanes${KERNEL}.cpp")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/GAUSSCORE/lanes/QQpLanesKernel.cpp.in" "${_entry}" @ONLY)
  list(APPEND VELTRANE_SOURCES "${_entry}")
endforeach()
unset(KERNEL)

# Windows only: the DLL start-up hook that forwards to LibMain.
if(WIN32)
  list(APPEND VELTRANE_SOURCES src/exports/DllEntry_win32.cpp)
endif()
