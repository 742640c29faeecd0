# The R side of bench/figures.py: statmod's gauss.quad, its rules and their
# times, and the times of the veltrane package's gauss.quad (its drop-in)
# where that package is installed.
#
# Exponents in Veltrane's convention: alpha of t (|t| for Hermite), beta of
# 1 - t on [0, 1]. gauss.quad's Jacobi weight is (1 - x)^alpha (1 + x)^beta on
# [-1, 1]; with t = (1 + x)/2 its alpha is our beta and the other way round.
# Nodes and weights are printed as gauss.quad returns them (on [-1, 1],
# unnormalised), in hexadecimal floating point, so that the doubles pass
# through text unchanged; figures.py moves them to [0, 1] and divides by the
# mass as a user would.
#
#   Rscript figures_statmod.R rule FAMILY N ALPHA BETA
#   Rscript figures_statmod.R time SAMPLES FAMILY:N:ALPHA:BETA ...
#       one line per case and sample round, cases in turn, statmod and
#       veltrane alternating: FAMILY N statmod-us veltrane-us (NA where the
#       veltrane package is not installed)
suppressPackageStartupMessages(library(statmod))

quad_of <- function(gauss.quad) function(family, n, alpha, beta) {
  switch(family,
    jacobi = gauss.quad(n, "jacobi", alpha = beta, beta = alpha),
    laguerre = gauss.quad(n, "laguerre", alpha = alpha),
    hermite = {
      if (alpha != 0) stop("gauss.quad has only the Hermite weight e^(-x^2)")
      gauss.quad(n, "hermite")
    },
    stop("unknown family ", family))
}
quad <- quad_of(statmod::gauss.quad)
has_veltrane <- requireNamespace("veltrane", quietly = TRUE)
quad_veltrane <- if (has_veltrane) quad_of(veltrane::gauss.quad) else NULL

hex <- function(v) ifelse(is.na(v), "nan", sprintf("%a", v))

args <- commandArgs(trailingOnly = TRUE)
if (length(args) == 5 && args[1] == "rule") {
  r <- quad(args[2], as.integer(args[3]), as.numeric(args[4]), as.numeric(args[5]))
  writeLines(paste(hex(r$nodes), hex(r$weights)))
} else if (length(args) >= 3 && args[1] == "time") {
  samples <- as.integer(args[2])
  cases <- lapply(strsplit(args[-(1:2)], ":", fixed = TRUE), function(f)
    list(family = f[1], n = as.integer(f[2]), alpha = as.numeric(f[3]), beta = as.numeric(f[4])))
  per_call <- function(c, reps, q = quad) {
    t0 <- as.numeric(Sys.time())
    for (r in seq_len(reps)) q(c$family, c$n, c$alpha, c$beta)
    (as.numeric(Sys.time()) - t0) * 1e6 / reps
  }
  # Warm-up, then about 5 ms of calls per sample, at least one call.
  reps <- vapply(cases, function(c) {
    per_call(c, 1)
    reps <- 1L
    while (reps < 1000000L && per_call(c, reps) * reps < 1000) reps <- reps * 2L
    max(1L, as.integer(5000 / per_call(c, reps)))
  }, integer(1))
  for (s in seq_len(samples)) {
    for (i in seq_along(cases)) {
      c <- cases[[i]]
      s_us <- per_call(c, reps[i])
      v_us <- if (has_veltrane) per_call(c, reps[i], quad_veltrane) else NA
      cat(c$family, c$n, format(s_us, digits = 6), format(v_us, digits = 6), "\n")
    }
  }
} else {
  stop("usage: figures_statmod.R rule FAMILY N ALPHA BETA | time SAMPLES FAMILY:N:ALPHA:BETA ...")
}
