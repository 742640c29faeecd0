.onLoad <- function(libname, pkgname) {
  list2env(.Call(C_limits), envir = .limits)
}
