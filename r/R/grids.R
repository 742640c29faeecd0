# Product rules, Smolyak sparse grids, the multivariate normal and
# expectations to a tolerance over several laws, computed by the library
# (veltrane_grids.h documents the construction, the node order and how
# equal nodes merge). A grid is list(nodes = N x d matrix, weights = N).

grid_law_codes <- c(beta = 1, gamma = 2, norm = 3, uniform = 4, expon = 5, chi2 = 6)

# One finite number (above 0 if positive), or an error that names the law
# (law_<kind>), the parameter as the caller wrote it and the value given.
grid_real <- function(v, name, positive = FALSE, law = NULL) {
  where <- if (is.null(law)) "" else sprintf("law_%s: ", law)
  shown <- if (is.atomic(v) && length(v) == 1L) format(v, digits = 17) else
    sprintf("%s of length %d", class(v)[1L], length(v))
  if (!is.numeric(v) || length(v) != 1L || !is.finite(v))
    stop(sprintf("%s'%s' must be one finite number, got %s", where, name, shown), call. = FALSE)
  if (positive && !(v > 0)) stop(sprintf("%s'%s' must be greater than 0, got %s", where, name, shown), call. = FALSE)
  as.double(v)
}

# names: what the caller calls loc and scale (law_norm's mean and sd).
grid_law <- function(kind, a = 0, b = 0, loc = 0, scale = 1, names = c("loc", "scale")) {
  loc <- grid_real(loc, names[1L], law = kind)
  scale <- grid_real(scale, names[2L], positive = TRUE, law = kind)
  if (kind %in% c("beta", "uniform") && !is.finite(loc + scale))
    stop(sprintf("law_%s: the upper end of the support must be finite, got %s = %g and %s = %g", kind, names[1L], loc,
                 names[2L], scale), call. = FALSE)
  structure(list(kind = kind, a = a, b = b, loc = loc, scale = scale), class = "veltrane_law")
}

# A shape above 0 whose rule exponent, as the library forms it, stays above
# -1 (below about 5.6e-17 it rounds to -1).
grid_shape <- function(v, law, name, exponent = function(s) s - 1) {
  v <- grid_real(v, name, positive = TRUE, law = law)
  if (!(exponent(v) > -1))
    stop(sprintf(paste("law_%s: '%s' must be large enough that the rule's exponent stays above -1",
                       "(at least about 5.6e-17), got %g"), law, name, v), call. = FALSE)
  v
}

# The laws, in the parameters of R's d/p/q functions where they have them
# (dbeta's shape1, shape2; dgamma's shape and scale; dnorm's mean and sd;
# dunif's min and max; dexp's rate), X = loc + scale * Y.
law_beta <- function(shape1, shape2, loc = 0, scale = 1)
  grid_law("beta", grid_shape(shape1, "beta", "shape1"), grid_shape(shape2, "beta", "shape2"), loc, scale)
law_gamma <- function(shape, loc = 0, scale = 1) grid_law("gamma", grid_shape(shape, "gamma", "shape"), 0, loc, scale)
law_norm <- function(mean = 0, sd = 1) grid_law("norm", 0, 0, mean, sd, c("mean", "sd"))
law_uniform <- function(min = 0, max = 1) {
  min <- grid_real(min, "min", law = "uniform")
  max <- grid_real(max, "max", law = "uniform")
  if (!(max > min)) stop(sprintf("law_uniform: 'max' must be greater than 'min', got min = %g, max = %g", min, max),
                         call. = FALSE)
  if (!is.finite(max - min))
    stop(sprintf("law_uniform: max - min must be finite, got min = %g, max = %g", min, max), call. = FALSE)
  grid_law("uniform", 0, 0, min, max - min, c("min", "max - min"))
}
law_expon <- function(rate = 1, loc = 0) {
  rate <- grid_real(rate, "rate", TRUE, law = "expon")
  if (!is.finite(1 / rate))
    stop(sprintf("law_expon: 'rate' must be at least about 5.6e-309 (its mean 1/rate finite), got %g", rate),
         call. = FALSE)
  grid_law("expon", 0, 0, loc, 1 / rate)
}
law_chi2 <- function(df, loc = 0, scale = 1)
  grid_law("chi2", grid_shape(df, "chi2", "df", function(s) s / 2 - 1), 0, loc, scale)

grid_law_vectors <- function(laws) {
  if (inherits(laws, "veltrane_law")) laws <- list(laws)
  if (!is.list(laws) || length(laws) < 1L || length(laws) > 64L ||
      !all(vapply(laws, inherits, NA, "veltrane_law")))
    stop("'laws' must be a law (law_beta(), law_norm(), ...) or a list of 1 to 64 of them", call. = FALSE)
  list(kind = unname(grid_law_codes[vapply(laws, `[[`, "", "kind")]), a = vapply(laws, `[[`, 0, "a"),
       b = vapply(laws, `[[`, 0, "b"), loc = vapply(laws, `[[`, 0, "loc"), scale = vapply(laws, `[[`, 0, "scale"))
}

grid_levels <- function(v, d, name) {
  if (!is.numeric(v) || !(length(v) == 1L || length(v) == d) || any(!is.finite(v)) || any(v != floor(v)) ||
      any(v < 1) || any(v > 100000))
    stop(sprintf("'%s' must be one whole number from 1 to 100000, or one per law", name), call. = FALSE)
  rep_len(as.double(v), d)
}

# max_nodes, whose default 2^28 (written out in each builder's arguments,
# which the documentation's usage must match) refuses no grid that fits in
# 4 GiB: rows above 2^28 take at least 2^28 * (d + 1) * 8 >= 2^32 bytes of
# nodes and weights. NULL: no limit.
grid_max_nodes <- function(v) {
  if (is.null(v)) return(Inf)
  if (!is.numeric(v) || length(v) != 1L || is.na(v) || v != floor(v) || v < 1)
    stop("'max_nodes' must be one whole number of 1 or more, or NULL", call. = FALSE)
  v
}

grid_limit <- function(rows, bytes, what, max_nodes, caller) {
  if (rows > max_nodes)
    stop(sprintf("%s: the grid has up to %.0f rows, %.1f MB (%s); max_nodes is %.0f", caller, rows, bytes / 1e6,
                 what, max_nodes), call. = FALSE)
}

grid_size_of <- function(v, levels, kind) .Call(C_grid_size, v$kind, v$a, v$b, v$loc, v$scale, levels, kind)

grid_build <- function(laws, levels, kind, name, max_nodes, caller) {
  v <- grid_law_vectors(laws)
  max_nodes <- grid_max_nodes(max_nodes)
  levels <- grid_levels(levels, length(v$kind), name)
  s <- grid_size_of(v, levels, kind)
  grid_limit(s$rows, s$bytes, "nodes, weights and workspace", max_nodes, caller)
  .Call(C_grid, v$kind, v$a, v$b, v$loc, v$scale, levels, kind)
}

# What sparse_grid(laws, level) or product_grid(laws, level) would take,
# from the library's size query alone: rows, its count bound (the term
# nodes before equal nodes merge, so the rows at most), array_bytes (the
# nodes and weights at that bound), work_bytes (the workspace as allocated)
# and bytes, their sum. A bound above 2^32 - 1 is refused at once.
grid_size <- function(laws, level, kind = c("sparse", "product", "nested")) {
  kind <- match.arg(kind)
  v <- grid_law_vectors(laws)
  grid_size_of(v, grid_levels(level, length(v$kind), if (kind == "product") "n" else "level"),
               switch(kind, product = 1, sparse = 2, nested = 3))
}

# The product of the laws' Gauss rules, n nodes per dimension (or one n per law).
product_grid <- function(laws, n, max_nodes = 2^28)
  grid_build(laws, n, 1, "n", max_nodes, "product_grid")

# The Heiss-Winschel sparse grid of level L (or one level per law): exact
# for every polynomial of total degree up to 2L - 1; weights may be negative.
# rule = "nested" builds it over each law's nested rules (Genz-Keister for
# the normal, Gauss-Patterson for the uniform, Fejer points for beta,
# weighted Leja points for gamma, exponential and chi-squared), level L's
# nodes containing L - 1's.
sparse_grid <- function(laws, level, max_nodes = 2^28, rule = c("gauss", "nested")) {
  rule <- match.arg(rule)
  grid_build(laws, level, if (rule == "nested") 3 else 2, "level", max_nodes, "sparse_grid")
}

# N(mean, cov): a sparse grid (level) or product (n) of standard normals
# moved by the Cholesky factor of cov, which must be symmetric positive definite.
# With allow_singular, cov may be positive semi-definite of rank r: the grid is
# one of r standard normals (rank 0: the single node mean) moved by the
# d x r pivoted Cholesky factor.
mvnorm_grid <- function(mean, cov, level = NULL, n = NULL, allow_singular = FALSE) {
  if (!is.numeric(mean) || !is.matrix(cov) || !is.numeric(cov) || any(dim(cov) != length(mean)))
    stop("'mean' must be a numeric vector of d values and 'cov' a d x d numeric matrix", call. = FALSE)
  if (is.null(level) == is.null(n)) stop("give exactly one of 'level' and 'n'", call. = FALSE)
  if (!is.logical(allow_singular) || length(allow_singular) != 1 || is.na(allow_singular))
    stop("'allow_singular' must be TRUE or FALSE", call. = FALSE)
  if (allow_singular) {
    if (length(if (is.null(n)) level else n) != 1)
      stop("'allow_singular' takes one level (or n) for every dimension", call. = FALSE)
    m <- as.double(mean)
    cv <- matrix(as.double(cov), nrow(cov))
    r <- .Call(C_grid_mvnorm_singular, NULL, m, cv)
    laws <- rep(list(law_norm()), r)
    g <- if (r == 0) list(nodes = matrix(0, 1, 0), weights = 1)
         else if (is.null(n)) sparse_grid(laws, level) else product_grid(laws, n)
    g$nodes <- .Call(C_grid_mvnorm_singular, g$nodes, m, cv)
    return(g)
  }
  laws <- rep(list(law_norm()), length(mean))
  g <- if (is.null(n)) sparse_grid(laws, level) else product_grid(laws, n)
  g$nodes <- .Call(C_grid_mvnorm, g$nodes, as.double(mean), matrix(as.double(cov), nrow(cov)))
  g
}

# E[f(X)] for independent laws by the library's veltrane_xgrid_integrate
# (veltrane_grids.h): nested (default) or Gauss rules, dimension-adaptive
# (default) or isotropic refinement, every evaluation kept, an error from
# more than two estimates, and the value checked against the range of the
# values f returned. f takes the N x d matrix of a step's new nodes and
# returns N values. max_evaluations (NULL: 131072) bounds the distinct
# nodes; a run that does not converge returns its last estimate with a
# warning saying why. cluster (a 'parallel' cluster or an lapply-like
# function) evaluates f on batches of batch_size rows with the serial
# run's bits (evaluation.R); progress = TRUE reports each step, and a
# function(level, evaluations, estimate, error) instead is called after
# each step, its FALSE stopping the run (reason "stopped").
expect_grid <- function(f, laws = NULL, rtol = 1e-10, atol = 0, rule = c("nested", "gauss"), adaptive = TRUE,
                        max_evaluations = NULL, dimension_weights = NULL, cluster = NULL, batch_size = NULL,
                        progress = FALSE, mean = NULL, cov = NULL, allow_singular = FALSE) {
  f <- match.fun(f)
  if (is.null(laws) == is.null(mean)) stop("expect_grid: give either 'laws' or 'mean' and 'cov'", call. = FALSE)
  move <- NULL
  if (!is.null(mean)) {
    normal <- grid_normal_move(mean, cov, allow_singular)
    laws <- rep(list(law_norm()), max(1, normal$rank))
    move <- normal$move
  }
  v <- grid_law_vectors(laws)
  setup <- grid_expect_options(v, rtol, atol, rule, adaptive, max_evaluations, dimension_weights)
  evaluate <- grid_evaluator(f, cluster, batch_size, "expect_grid")
  watch <- if (is.function(progress)) progress else NULL
  if (is.null(watch) && (!is.logical(progress) || length(progress) != 1L || is.na(progress)))
    stop("expect_grid: 'progress' must be TRUE, FALSE or a function", call. = FALSE)
  report <- grid_progress(is.null(watch) && progress, setup$budget, "expect_grid")
  on.exit(report$close(), add = TRUE)
  # f's error or interrupt (and the report's) is caught here, inside the
  # callback, so that it never unwinds through the library: the wrapper
  # returns NULL, the library stops, and the condition is signalled again,
  # the same object, once .Call has returned.
  failure <- NULL
  keep <- function(e) {
    failure <<- e
    NULL
  }
  call_f <- function(x) tryCatch(evaluate$call(if (is.null(move)) x else move(x), evaluate$evaluations),
                                 error = keep, interrupt = keep)
  call_report <- function(step) tryCatch({
    if (is.null(watch)) {
      report$step(step[1L], step[2L], step[3L], step[4L], position = step[2L])
      TRUE
    } else {
      !identical(watch(level = step[1L], evaluations = step[2L], estimate = step[3L], error = step[4L]), FALSE)
    }
  }, error = keep, interrupt = keep)
  r <- .Call(C_grid_integrate, call_f, call_report, environment(), v$kind, v$a, v$b, v$loc, v$scale,
             setup$options, setup$weights)
  # NULL with nothing kept: the evaluation stopped before the wrapper's
  # tryCatch was in force, which only an interrupt pending since the
  # library's last call does.
  if (is.null(r) && is.null(failure))
    failure <- structure(list(message = "", call = NULL), class = c("interrupt", "condition"))
  if (!is.null(failure)) {
    if (inherits(failure, "interrupt")) {
      signalCondition(failure)
      invokeRestart("abort")  # what an interrupt does where nothing handles it
    }
    stop(failure)
  }
  if (is.integer(r)) grid_overflowing_law(v, setup)
  if (!r$converged) warning(paste("expect_grid: not converged:", grid_why(r, rtol, atol, setup$budget)), call. = FALSE)
  r
}

# N(mean, cov) for expect_grid: the rank r of cov's factor and the move of
# an N x r matrix of standard normals to the N x d rows mean + C z, by the
# library (mvnorm_grid's move, so the rows are the grids' bits). Rank 0 is
# the point mass at mean: the run's one standard law is ignored.
grid_normal_move <- function(mean, cov, allow_singular) {
  if (!is.numeric(mean) || length(mean) < 1L || !is.matrix(cov) || !is.numeric(cov) || any(dim(cov) != length(mean)))
    stop("expect_grid: 'mean' must be a numeric vector of d values and 'cov' a d x d numeric matrix", call. = FALSE)
  if (!is.logical(allow_singular) || length(allow_singular) != 1 || is.na(allow_singular))
    stop("'allow_singular' must be TRUE or FALSE", call. = FALSE)
  m <- as.double(mean)
  cv <- matrix(as.double(cov), nrow(cov))
  if (!allow_singular) {
    .Call(C_grid_mvnorm, matrix(0, 1, length(m)), m, cv)  # refuses a cov that is not positive definite
    return(list(rank = length(m), move = function(z) .Call(C_grid_mvnorm, z, m, cv)))
  }
  r <- .Call(C_grid_mvnorm_singular, NULL, m, cv)
  list(rank = r, move = function(z) .Call(C_grid_mvnorm_singular, z[, seq_len(r), drop = FALSE], m, cv))
}

# The options of veltrane_xgrid_integrate as expect_grid's .Call takes
# them, with the budget they stand for.
grid_expect_options <- function(v, rtol, atol, rule, adaptive, max_evaluations, dimension_weights) {
  rtol <- grid_real(rtol, "rtol")
  atol <- grid_real(atol, "atol")
  if (rtol < 0 || atol < 0) stop("'rtol' and 'atol' must be 0 or more", call. = FALSE)
  rule <- match.arg(rule, c("nested", "gauss"))
  if (!is.logical(adaptive) || length(adaptive) != 1L || is.na(adaptive))
    stop("'adaptive' must be TRUE or FALSE", call. = FALSE)
  budget <- 131072  # VELTRANE_EXPECT_DEFAULT_EVALUATIONS
  if (!is.null(max_evaluations)) {
    if (!is.numeric(max_evaluations) || length(max_evaluations) != 1L || !is.finite(max_evaluations) ||
        max_evaluations != floor(max_evaluations) || max_evaluations < 1 || max_evaluations > 2^52)
      stop(sprintf("'max_evaluations' must be one whole number from 1 to 2^52, got %s", format(max_evaluations)),
           call. = FALSE)
    budget <- max_evaluations
  }
  weights <- NULL
  if (!is.null(dimension_weights)) {
    if (adaptive) stop("'dimension_weights' are for isotropic refinement (adaptive = FALSE)", call. = FALSE)
    if (!is.numeric(dimension_weights) || length(dimension_weights) != length(v$kind) ||
        any(!is.finite(dimension_weights)) || any(dimension_weights <= 0))
      stop(sprintf("'dimension_weights' must be %d finite numbers greater than 0, one per law", length(v$kind)),
           call. = FALSE)
    weights <- as.double(dimension_weights)
  }
  list(options = c(if (rule == "gauss") 1 else 2, if (adaptive) 2 else 1, rtol, atol,
                   if (is.null(max_evaluations)) 0 else as.double(max_evaluations)),
       weights = weights, budget = budget)
}

grid_why <- function(r, rtol, atol, budget) {
  tolerance <- sprintf("max(atol = %g, rtol = %g |E|)", atol, rtol)
  outside <- sprintf(paste("the estimate %s lies outside the range [%s, %s] of the values f returned: the grid does",
                           "not resolve f (a jump, a kink or a singularity); qmc_expect() gives an honest error for",
                           "such integrands"),
                     format(r$value, digits = 17), format(r$f_min, digits = 17), format(r$f_max, digits = 17))
  if (r$reason == "outside") return(outside)
  if (r$reason == "stopped")
    return(sprintf("the progress function returned FALSE after %.0f evaluations", r$evaluations))
  why <- if (r$reason == "budget")
    sprintf("the budget of %.0f evaluations ran out (max_evaluations) with the error estimate %g above %s", budget,
            r$error, tolerance)
  else sprintf("the rules have no further level, with the error estimate %g above %s", r$error, tolerance)
  # Outside the range by more than the tolerance and the rounding of a sum
  # of values within it (as the library widens it when it judges).
  slack <- max(atol, rtol * abs(r$value)) + 2^-40 * max(abs(r$f_min), abs(r$f_max))
  if (r$f_min - slack <= r$value && r$value <= r$f_max + slack) why else paste0(why, "; ", outside)
}

# After the checks passed, VELTRANE_EBADLAW from a run means a law's
# farthest node overflows in a rule the run came to need; the law is found
# by running each law alone with the same options on values that never
# settle (a fixed sawtooth in the order the nodes come).
grid_overflowing_law <- function(v, setup) {
  names <- c("beta", "gamma", "norm", "uniform", "expon", "chi2")
  options <- setup$options
  options[3:4] <- 0
  for (k in seq_along(v$kind)) {
    seen <- 0
    noise <- function(x) {
      i <- seen + seq_len(nrow(x)) - 1
      seen <<- seen + nrow(x)
      (i * 7919 %% 1009) / 1009
    }
    r <- .Call(C_grid_integrate, noise, function(step) TRUE, environment(), v$kind[k], v$a[k], v$b[k], v$loc[k],
               v$scale[k], options, NULL)
    if (is.integer(r))
      stop(sprintf("expect_grid: law %d (law_%s, loc %g, scale %g) has nodes beyond the double range in the rules the run needs",
                   k, names[v$kind[k]], v$loc[k], v$scale[k]), call. = FALSE)
  }
  stop("expect_grid: a law has nodes beyond the double range", call. = FALSE)
}

# The workspace expect_grid allocates for these laws and options, in bytes,
# from the library's size query alone.
expect_grid_bytes <- function(laws, rtol = 1e-10, atol = 0, rule = c("nested", "gauss"), adaptive = TRUE,
                              max_evaluations = NULL, dimension_weights = NULL) {
  v <- grid_law_vectors(laws)
  setup <- grid_expect_options(v, rtol, atol, rule, adaptive, max_evaluations, dimension_weights)
  .Call(C_grid_integrate, NULL, NULL, environment(), v$kind, v$a, v$b, v$loc, v$scale, setup$options, setup$weights)
}
