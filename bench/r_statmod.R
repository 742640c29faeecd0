# The R package against statmod, in one R session:
#
#   Rscript bench/r_statmod.R [rounds]      (from the repository root)
#
# with veltrane installed (tools/r-package.sh, then R CMD INSTALL) and
# statmod (Debian's r-cran-statmod).
#
# Speed: gauss.quad and gauss.quad.prob of both packages for every kind
# and law, timed alternately: each round takes one sample of each side for
# every case, a sample being the mean of enough repeated calls to last about
# 20 ms. Printed: the medians per call and their ratio (statmod / veltrane),
# with the quartiles of the per-round ratios. Pin the process (taskset) and
# say how loaded the machine was.
#
# Accuracy: worst errors in ulps of the nodes and of the weights (where the
# reference weight is a normal double) of both packages against the
# 40-digit references in tests/data (tools/gen_reference.py), for the rules
# those files hold.

args <- commandArgs(trailingOnly = TRUE)
rounds <- if (length(args)) as.integer(args[1]) else 31L
suppressPackageStartupMessages({
  library(statmod)  # attached first, so that veltrane's functions mask it
  library(veltrane)
})

# ---------------------------------------------------------------- speed
# Each case: the function's name, its arguments after n.
cases <- list(
  list("gauss.quad", list("legendre")), list("gauss.quad", list("chebyshev1")),
  list("gauss.quad", list("chebyshev2")), list("gauss.quad", list("hermite")),
  list("gauss.quad", list("jacobi", alpha = 0.5, beta = 2)), list("gauss.quad", list("jacobi", alpha = 2, beta = 2)),
  list("gauss.quad", list("laguerre", alpha = 1)),
  list("gauss.quad.prob", list("uniform")), list("gauss.quad.prob", list("beta1")),
  list("gauss.quad.prob", list("beta2")), list("gauss.quad.prob", list("normal")),
  list("gauss.quad.prob", list("beta", alpha = 2.5, beta = 4)), list("gauss.quad.prob", list("beta", alpha = 3, beta = 3)),
  list("gauss.quad.prob", list("gamma", alpha = 3)))
counts <- c(1, 10, 100, 1000)
case_label <- function(case) {
  a <- case[[2]]
  extra <- if (length(a) > 1L) paste0(" ", paste(names(a)[-1L], unlist(a[-1L]), sep = "=", collapse = " ")) else ""
  sprintf("%s %s%s", if (case[[1]] == "gauss.quad") "quad" else "prob", a[[1]], extra)
}

# A compiled function of no arguments making the call f(<args>) as written,
# so that a sample times the call itself, not do.call's argument handling.
caller <- function(f, args) {
  env <- new.env()
  env$FUN <- f
  fn <- function() NULL
  body(fn) <- as.call(c(list(as.name("FUN")), args))
  environment(fn) <- env
  compiler::cmpfun(fn)
}
sample_time <- function(f, args, reps) {
  call_it <- caller(f, args)
  t0 <- Sys.time()  # microsecond resolution; proc.time() has milliseconds
  for (i in seq_len(reps)) call_it()
  as.numeric(Sys.time() - t0, units = "secs") / reps
}
calibrate <- function(f, args) {
  reps <- 1L
  repeat {
    t <- sample_time(f, args, reps)
    if (t * reps >= 0.02 || reps >= 1e6) return(reps)
    reps <- reps * 2L
  }
}

grid <- expand.grid(case = seq_along(cases), n = counts)
jobs <- lapply(seq_len(nrow(grid)), function(j) {
  case <- cases[[grid$case[j]]]
  ours <- getExportedValue("veltrane", case[[1]])
  theirs <- getExportedValue("statmod", case[[1]])
  a <- c(list(grid$n[j]), case[[2]])
  list(label = sprintf("%-33s n = %4d", case_label(case), grid$n[j]), args = a, ours = ours, theirs = theirs,
       reps = c(calibrate(ours, a), calibrate(theirs, a)))
})
times <- array(NA_real_, c(length(jobs), 2L, rounds))
for (r in seq_len(rounds)) {
  for (j in seq_along(jobs)) {
    job <- jobs[[j]]
    if (r %% 2 == 1) {
      times[j, 1, r] <- sample_time(job$ours, job$args, job$reps[1])
      times[j, 2, r] <- sample_time(job$theirs, job$args, job$reps[2])
    } else {
      times[j, 2, r] <- sample_time(job$theirs, job$args, job$reps[2])
      times[j, 1, r] <- sample_time(job$ours, job$args, job$reps[1])
    }
  }
}
cpu <- tryCatch(sub(".*: ", "", grep("^model name", readLines("/proc/cpuinfo"), value = TRUE)[1]),
                error = function(e) "unknown")
cat(sprintf("medians per call of %d alternating samples (%s; %s, statmod %s)\n",
            rounds, cpu, R.version.string, packageVersion("statmod")))
cat(sprintf("%-42s %10s %10s %8s  %s\n", "case", "veltrane", "statmod", "ratio", "ratio quartiles"))
fmt_time <- function(t) if (t < 1e-3) sprintf("%.1f us", t * 1e6) else sprintf("%.2f ms", t * 1e3)
for (j in seq_along(jobs)) {
  v <- median(times[j, 1, ]); s <- median(times[j, 2, ])
  q <- quantile(times[j, 2, ] / times[j, 1, ], c(0.25, 0.75))
  cat(sprintf("%-42s %10s %10s %7.2fx  %.2f-%.2f\n", jobs[[j]]$label, fmt_time(v), fmt_time(s), s / v, q[1], q[2]))
}

# ---------------------------------------------------------------- accuracy
ours <- veltrane::gauss.quad.prob
theirs <- statmod::gauss.quad.prob
hex <- function(v) if (v == 0) "0x0.0p+0" else sprintf("%.13a", v)
read_reference <- function(file, kind, n, alpha, beta = 0) {
  lines <- readLines(file.path("tests", "data", file))
  start <- match(sprintf("rule %s n %d alpha %s beta %s", kind, n, hex(alpha), hex(beta)), lines)
  stopifnot(!is.na(start))
  end <- start + match("end", lines[-seq_len(start)])
  f <- strsplit(lines[(start + 1L):(end - 1L)], " ", fixed = TRUE)
  f <- Filter(function(x) x[1L] != "fixed", f)
  list(index = as.integer(vapply(f, `[`, "", 1L)) + 1L, nodes = as.numeric(vapply(f, `[`, "", 2L)),
       weights = as.numeric(vapply(f, function(x) x[length(x)], "")))
}
worst <- function(a, r) {
  keep <- abs(r) >= .Machine$double.xmin
  max(abs(a[keep] - r[keep]) / 2^(floor(log2(abs(r[keep]))) - 52))
}
accuracy <- list(
  list("gauss.quad.prob(200, 'uniform')", function(f) f(200, "uniform"), "ref_jacobi.txt", "jacobi", 200, 0, 0, 1),
  list("gauss.quad.prob(200, 'beta', 1, 1)", function(f) f(200, "beta", alpha = 1, beta = 1),
       "ref_jacobi.txt", "jacobi", 200, 0, 0, 1),
  list("gauss.quad.prob(200, 'beta', 3.5, 8)", function(f) f(200, "beta", alpha = 3.5, beta = 8),
       "ref_jacobi.txt", "jacobi", 200, 2.5, 7, 1),
  list("gauss.quad.prob(200, 'beta', 41, 41)", function(f) f(200, "beta", alpha = 41, beta = 41),
       "ref_jacobi.txt", "jacobi", 200, 40, 40, 1),
  list("gauss.quad.prob(200, 'beta', 501, 501)", function(f) f(200, "beta", alpha = 501, beta = 501),
       "ref_jacobi.txt", "jacobi", 200, 500, 500, 1),
  list("gauss.quad.prob(50, 'beta', 1, 10001)", function(f) f(50, "beta", alpha = 1, beta = 10001),
       "ref_jacobi.txt", "jacobi", 50, 0, 1e4, 1),
  list("gauss.quad.prob(200, 'gamma', 41)", function(f) f(200, "gamma", alpha = 41),
       "ref_laguerre.txt", "laguerre", 200, 40, 0, 1),
  list("gauss.quad(1000, 'laguerre')", function(f) f(1000, "laguerre"), "ref_laguerre.txt", "laguerre", 1000, 0, 0, 1),
  list("gauss.quad(3000, 'laguerre')", function(f) f(3000, "laguerre"), "ref_laguerre.txt", "laguerre", 3000, 0, 0, 1),
  list("gauss.quad(200, 'hermite')", function(f) f(200, "hermite"), "ref_hermite.txt", "hermite", 200, 0, 0, sqrt(pi)),
  list("gauss.quad(151, 'hermite')", function(f) f(151, "hermite"), "ref_hermite.txt", "hermite", 151, 0, 0, sqrt(pi)))
cat("\nworst error in ulps against the 40-digit references (weights: normal-range references)\n")
cat(sprintf("%-40s %14s %14s %14s %14s\n", "rule", "veltrane nodes", "statmod nodes", "veltrane wts", "statmod wts"))
for (a in accuracy) {
  ref <- read_reference(a[[3]], a[[4]], a[[5]], a[[6]], a[[7]])
  mine <- a[[2]](if (grepl("prob", a[[1]])) ours else veltrane::gauss.quad)
  other <- a[[2]](if (grepl("prob", a[[1]])) theirs else statmod::gauss.quad)
  rw <- ref$weights * a[[8]]
  cat(sprintf("%-40s %14.4g %14.4g %14.4g %14.4g\n", a[[1]],
              worst(mine$nodes[ref$index], ref$nodes), worst(other$nodes[ref$index], ref$nodes),
              worst(mine$weights[ref$index], rw), worst(other$weights[ref$index], rw)))
}
mid <- function(f) f(151, "normal")$nodes[76]
cat(sprintf("\nmiddle node of the 151-node normal rule: veltrane %.17g, statmod %.17g\n", mid(ours), mid(theirs)))
b <- read_reference("ref_jacobi.txt", "jacobi", 200, 40, 40)
cat(sprintf("smallest weight of beta(41, 41), n = 200: reference %.4g, veltrane %.4g, statmod %.4g\n",
            b$weights[1], ours(200, "beta", alpha = 41, beta = 41)$weights[1],
            theirs(200, "beta", alpha = 41, beta = 41)$weights[1]))
