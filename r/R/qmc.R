# Randomised quasi-Monte Carlo for the integrands a grid cannot resolve
# (a jump, a kink, a singularity): qmc_expect.
#
# The method. R has no scrambled Sobol' generator of its own, so the points
# are a Kronecker sequence, u_k = frac(k alpha + Delta), k = 0, 1, ..., with
# alpha_j = frac(sqrt(p_j)) for the first d primes p_j (an irrational
# rotation of the torus, extensible in n with no table to carry) and Delta a
# uniform random shift of [0, 1)^d: each of the R independent shifts gives
# an unbiased estimate, and their spread an honest error whatever f is. The
# shifted points are mapped to the laws by R's own quantile functions
# (qbeta, qgamma, qnorm, qunif, qexp, qchisq with each law's shapes, loc and
# scale), N(mean, cov) by the library's Cholesky move of standard normals
# qnorm(u) (mvnorm_grid's). Each stage doubles every sequence (k continues,
# so every evaluation is kept) until the half width of the 99 % Student
# interval of the R estimates' mean is within max(atol, rtol |E|), or until
# max_evaluations would be passed (a warning; converged FALSE). The shifts
# come from R's random number generator (seed: set.seed(seed) for them,
# the caller's stream restored afterwards).

grid_first_primes <- function(d) {
  p <- integer(0)
  k <- 2L
  while (length(p) < d) {
    if (all(k %% p[p * p <= k] != 0L)) p <- c(p, k)
    k <- k + 1L
  }
  p
}

grid_quantiles <- function(laws) {
  lapply(laws, function(l) switch(l$kind,
    beta = function(u) l$loc + l$scale * stats::qbeta(u, l$a, l$b),
    gamma = function(u) l$loc + l$scale * stats::qgamma(u, l$a),
    norm = function(u) l$loc + l$scale * stats::qnorm(u),
    uniform = function(u) l$loc + l$scale * u,
    expon = function(u) l$loc + l$scale * stats::qexp(u),
    chi2 = function(u) l$loc + l$scale * stats::qchisq(u, l$a)))
}

qmc_expect <- function(f, laws = NULL, rtol = 1e-3, atol = 0, randomizations = 16, points = 256,
                       max_evaluations = 2^20, seed = NULL, mean = NULL, cov = NULL, cluster = NULL,
                       batch_size = NULL, progress = FALSE) {
  f <- match.fun(f)
  caller <- "qmc_expect"
  if (is.null(laws) == is.null(mean)) stop("qmc_expect: give either 'laws' or 'mean' and 'cov'", call. = FALSE)
  rtol <- grid_real(rtol, "rtol")
  atol <- grid_real(atol, "atol")
  if (rtol < 0 || atol < 0) stop("'rtol' and 'atol' must be 0 or more", call. = FALSE)
  whole <- function(v, name, low) {
    if (!is.numeric(v) || length(v) != 1L || !is.finite(v) || v != floor(v) || v < low)
      stop(sprintf("qmc_expect: '%s' must be one whole number of %d or more", name, low), call. = FALSE)
    v
  }
  r_count <- whole(randomizations, "randomizations", 2)
  n <- whole(points, "points", 1)
  limit <- whole(max_evaluations, "max_evaluations", r_count * n)
  if (!is.null(laws)) {
    if (inherits(laws, "veltrane_law")) laws <- list(laws)
    grid_law_vectors(laws)  # checks them
    d <- length(laws)
    maps <- grid_quantiles(laws)
    move <- function(u) vapply(seq_len(d), function(k) maps[[k]](u[, k]), numeric(nrow(u)))
  } else {
    if (!is.numeric(mean) || !is.matrix(cov) || any(dim(cov) != length(mean)))
      stop("qmc_expect: 'mean' must be a numeric vector of d values and 'cov' a d x d numeric matrix", call. = FALSE)
    d <- length(mean)
    m <- as.double(mean)
    cv <- matrix(as.double(cov), nrow(cov))
    move <- function(u) .Call(C_grid_mvnorm, matrix(stats::qnorm(u), nrow(u)), m, cv)
    move(matrix(0.5, 1, d))  # refuses a covariance that is not symmetric positive definite
  }
  evaluate <- grid_evaluator(f, cluster, batch_size, caller)
  report <- grid_progress(progress, log2(limit / (r_count * n)) + 1, caller)
  on.exit(report$close(), add = TRUE)
  alpha <- sqrt(grid_first_primes(d)) %% 1
  if (!is.null(seed)) {
    if (exists(".Random.seed", envir = globalenv())) {
      saved <- get(".Random.seed", envir = globalenv())
      on.exit(assign(".Random.seed", saved, envir = globalenv()), add = TRUE)
    } else {
      on.exit(rm(".Random.seed", envir = globalenv()), add = TRUE)
    }
    set.seed(seed)
  }
  shifts <- matrix(stats::runif(r_count * d), r_count, d)
  sums <- numeric(r_count)
  total <- 0
  new <- n
  stage <- 0
  repeat {
    k <- total + seq_len(new) - 1
    u <- do.call(rbind, lapply(seq_len(r_count), function(r) (outer(k, alpha) + rep(shifts[r, ], each = new)) %% 1))
    u[u == 0] <- 2^-53  # no quantile meets 0
    values <- evaluate$call(move(u), total * r_count)
    sums <- sums + vapply(seq_len(r_count), function(r) sum(values[(r - 1) * new + seq_len(new)]), 0)
    total <- total + new
    stage <- stage + 1
    estimates <- sums / total
    value <- base::mean(estimates)
    standard_error <- stats::sd(estimates) / sqrt(r_count)
    error <- stats::qt(0.995, r_count - 1) * standard_error
    report$step(stage, evaluate$evaluations, value, error)
    converged <- error <= max(atol, rtol * abs(value))
    if (converged || 2 * total * r_count > limit) break
    new <- total
  }
  if (!converged)
    warning(sprintf("qmc_expect: the 99 %% interval's half width %g is above max(atol = %g, rtol = %g |E|) after %.0f evaluations (max_evaluations %.0f)",
                    error, atol, rtol, total * r_count, limit), call. = FALSE)
  list(value = value, error = error, standard_error = standard_error, points = total, randomizations = r_count,
       evaluations = total * r_count, converged = converged)
}
