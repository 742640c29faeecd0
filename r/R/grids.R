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
grid_size <- function(laws, level, kind = c("sparse", "product")) {
  kind <- match.arg(kind)
  v <- grid_law_vectors(laws)
  grid_size_of(v, grid_levels(level, length(v$kind), if (kind == "product") "n" else "level"),
               if (kind == "product") 1 else 2)
}

# The product of the laws' Gauss rules, n nodes per dimension (or one n per law).
product_grid <- function(laws, n, max_nodes = 2^28)
  grid_build(laws, n, 1, "n", max_nodes, "product_grid")

# The Heiss-Winschel sparse grid of level L (or one level per law): exact
# for every polynomial of total degree up to 2L - 1; weights may be negative.
sparse_grid <- function(laws, level, max_nodes = 2^28)
  grid_build(laws, level, 2, "level", max_nodes, "sparse_grid")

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

# E[f(X)] for independent laws: the sparse grid's level (one law: the
# number of nodes) is raised until two successive estimates agree within
# max(atol, rtol |E|); f takes the N x d node matrix and returns N values.
# A warning when max_level (NULL: the largest up to 64 with at most 2^20
# nodes) is reached without agreement; a max_level whose grid has more than
# max_nodes rows is refused before anything is allocated. cluster (a
# 'parallel' cluster or an lapply-like function) evaluates f on batches of
# batch_size rows with the serial run's bits (evaluation.R); progress = TRUE
# reports each level.
expect_grid <- function(f, laws, rtol = 1e-10, atol = 0, max_level = NULL, max_nodes = 2^28, cluster = NULL,
                        batch_size = NULL, progress = FALSE) {
  f <- match.fun(f)
  v <- grid_law_vectors(laws)
  rtol <- grid_real(rtol, "rtol")
  atol <- grid_real(atol, "atol")
  if (rtol < 0 || atol < 0) stop("'rtol' and 'atol' must be 0 or more", call. = FALSE)
  top <- if (is.null(max_level)) 0 else grid_levels(max_level, 1L, "max_level")
  max_nodes <- grid_max_nodes(max_nodes)
  if (is.finite(max_nodes)) {
    top_work <- .Call(C_grid_expect_size, v$kind, v$a, v$b, v$loc, v$scale, as.double(top))
    rows <- grid_size_of(v, rep_len(top_work[1L], length(v$kind)), 2)$rows
    grid_limit(rows, top_work[2L], sprintf("workspace at level %d", as.integer(top_work[1L])), max_nodes,
               "expect_grid")
  }
  # f's error or interrupt is caught here, inside the callback, so that it
  # never unwinds through the library: the callback returns NULL, the
  # library stops, and the condition is signalled again, the same object,
  # once .Call has returned.
  evaluate <- grid_evaluator(f, cluster, batch_size, "expect_grid")
  if (!is.logical(progress) || length(progress) != 1L || is.na(progress))
    stop("expect_grid: 'progress' must be TRUE or FALSE", call. = FALSE)
  report <- grid_progress(progress, .Call(C_grid_expect_size, v$kind, v$a, v$b, v$loc, v$scale, as.double(top))[1L],
                          "expect_grid")
  on.exit(report$close(), add = TRUE)
  failure <- NULL
  steps <- 0
  call_f <- function(x) {
    tryCatch({
      y <- evaluate$call(x)
      steps <<- steps + 1  # one call per level
      report$step(steps, evaluate$evaluations, NULL, NULL)
      y
    }, error = function(e) {
      failure <<- e
      NULL
    }, interrupt = function(e) {
      failure <<- e
      NULL
    })
  }
  r <- .Call(C_grid_expect, call_f, environment(), v$kind, v$a, v$b, v$loc, v$scale, as.double(top), rtol, atol)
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
  if (!r$converged)
    warning(sprintf("no two successive estimates agreed within rtol = %g, atol = %g up to level %d (last difference %g)",
                    rtol, atol, r$level, r$error), call. = FALSE)
  r
}
