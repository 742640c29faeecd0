# Drop-ins for statmod's gauss.quad and gauss.quad.prob: the same names,
# arguments, defaults, parameterisations and results (a list of nodes and
# weights), computed from the library's probability-normalised rules by one
# native call each (rules.c: vr_quad, vr_quad_prob). The symmetric rules and
# laws come from the library's symmetric construction, exactly symmetric.
#
# The body is what a call costs beyond the library's work, a few
# microseconds at n = 10, so it is kept to the plain path: statmod's
# n <- as.integer(n), an exact match of the kind or law, the native call;
# anything else goes to dropin_count(), choose() or refused() (checks.R).

kinds <- c("legendre", "chebyshev1", "chebyshev2", "hermite", "jacobi", "laguerre")

gauss.quad <- function(n, kind = "legendre", alpha = 0, beta = 0) {
  given <- n
  n <- as.integer(n)
  if (length(n) != 1L || is.na(n) || n == 0L) return(dropin_count(n, given))
  k <- if (is.character(kind) && length(kind) == 1L) match(kind, kinds) else NA_integer_
  if (is.na(k)) k <- choose(kind, kinds, "kind")
  r <- .Call(C_quad, k, n, alpha, beta)
  if (is.integer(r)) refused(r, list(n = n, alpha = alpha, beta = beta))
  r
}

dists <- c("uniform", "beta1", "beta2", "normal", "beta", "gamma")

gauss.quad.prob <- function(n, dist = "uniform", l = 0, u = 1, mu = 0, sigma = 1, alpha = 1, beta = 1) {
  given <- n
  n <- as.integer(n)
  if (length(n) != 1L || is.na(n) || n == 0L) return(dropin_count(n, given))
  d <- if (is.character(dist) && length(dist) == 1L) match(dist, dists) else NA_integer_
  if (is.na(d)) d <- choose(dist, dists, "dist")
  r <- .Call(C_quad_prob, d, n, l, u, mu, sigma, alpha, beta)
  if (is.integer(r)) refused(r, list(n = n, l = l, u = u, mu = mu, sigma = sigma, alpha = alpha, beta = beta))
  r
}
