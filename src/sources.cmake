# The library's sources, by subsystem.
set(VELTRANE_SOURCES
  src/GAUSSCORE/QQp.cpp
  src/GAUSSCORE/GaussMaster.cpp
  src/GAUSSCORE/GaussCheck.cpp
  src/JACOBI/Jacobi.cpp
  src/JACOBI/Radau_Jacobi.cpp
  src/JACOBI/Lobatto_Jacobi.cpp
  src/LAGUERRE/Laguerre.cpp
  src/LAGUERRE/Radau_Laguerre.cpp
  src/HERMITE/HermiteHalves.cpp
  src/HERMITE/Hermite.cpp
  src/exports/LibMain.cpp
  src/exports/dllGaussMaster.cpp
  src/exports/RuleEntries.cpp
)
