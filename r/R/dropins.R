# Drop-ins for statmod's gauss.quad and gauss.quad.prob: the same names,
# arguments, defaults, parameterisations and results (a list of nodes and
# weights), computed from the library's probability-normalised rules.

empty_rule <- function() list(nodes = numeric(0L), weights = numeric(0L))

# w * mass, with the mass given as its logarithm: formed directly where the
# mass is a normal double, through the logarithms where it over- or
# underflows while the weights times it need not.
scale_weights <- function(w, mass, log_mass) {
  if (is.finite(mass) && mass >= .Machine$double.xmin) w * mass else exp(log(w) + log_mass)
}

# The n-point Gauss rule of (1 - x^2)^lambda on [-1, 1], normalised, built
# in s = x^2 as the library builds its Hermite rule: the positive nodes are
# the square roots of the nodes of the Gauss (n even) or Gauss-Radau with
# node 0 (n odd) rule of s^(-1/2) (1 - s)^lambda on [0, 1], each with half
# its weight; the middle node of an odd rule is exactly 0 with the whole
# weight of s = 0. Small nodes keep their relative accuracy (2t - 1 would
# not), and the rule is exactly symmetric.
symmetric_rule <- function(n, lambda) {
  m <- as.double(n %/% 2)
  if (n %% 2 == 0) {
    half <- .Call(C_jacobi, m, -0.5, lambda, 0)
    x <- sqrt(half$nodes)
    w <- half$weights / 2
    list(nodes = c(-rev(x), x), weights = c(rev(w), w))
  } else {
    half <- .Call(C_jacobi, m, -0.5, lambda, 1)
    x <- sqrt(half$nodes[-1L])
    w <- half$weights[-1L] / 2
    list(nodes = c(-rev(x), 0, x), weights = c(rev(w), half$weights[1L], w))
  }
}

kinds <- c("legendre", "chebyshev1", "chebyshev2", "hermite", "jacobi", "laguerre")

gauss.quad <- function(n, kind = "legendre", alpha = 0, beta = 0) {
  # Fast paths written out, as in gauss.quad.prob.
  if (!(is.double(n) && length(n) == 1L && !is.na(n) && n >= 0 && n <= .limits$max_count && n == trunc(n)))
    n <- check_count(n)
  if (!(is.character(kind) && length(kind) == 1L && !is.na(match(kind, kinds))))
    kind <- check_choice(kind, kinds, "kind")
  if (kind == "jacobi" || kind == "laguerre") {
    if (!(is.double(alpha) && length(alpha) == 1L && is.finite(alpha) && alpha > -1))
      alpha <- check_exponent(alpha, "alpha")
  }
  if (kind == "jacobi") {
    if (!(is.double(beta) && length(beta) == 1L && is.finite(beta) && beta > -1))
      beta <- check_exponent(beta, "beta")
  }
  if (n == 0) return(empty_rule())
  r <- switch(kind,
    legendre = symmetric_rule(n, 0),
    chebyshev1 = symmetric_rule(n, -0.5),
    chebyshev2 = symmetric_rule(n, 0.5),
    hermite = .Call(C_hermite, n, 0),
    jacobi = if (alpha == beta) {
      symmetric_rule(n, alpha)
    } else {
      # statmod's weight (1 - x)^alpha (1 + x)^beta is, in t = (1 + x)/2,
      # t^beta (1 - t)^alpha.
      r <- .Call(C_jacobi, n, beta, alpha, 0)
      list(nodes = 2 * r$nodes - 1, weights = r$weights)
    },
    laguerre = .Call(C_laguerre, n, alpha))
  mass <- switch(kind,
    legendre = c(2, log(2)),
    chebyshev1 = c(pi, log(pi)),
    chebyshev2 = c(pi / 2, log(pi / 2)),
    hermite = c(sqrt(pi), log(pi) / 2),
    jacobi = {
      ab <- alpha + beta
      log_mass <- (ab + 1) * log(2) + lbeta(alpha + 1, beta + 1)
      c(if (ab + 2 < 170) 2^(ab + 1) * base::beta(alpha + 1, beta + 1) else exp(log_mass), log_mass)
    },
    laguerre = c(if (alpha + 1 < 170) gamma(alpha + 1) else Inf, lgamma(alpha + 1)))
  r$weights <- scale_weights(r$weights, mass[1L], mass[2L])
  r
}

dists <- c("uniform", "beta1", "beta2", "normal", "beta", "gamma")

# The tests written out in the body are the checks' fast paths: a plainly
# good argument costs a few primitive calls, and anything else goes to the
# check function, which coerces it or refuses it with a message naming it.
# At n = 10 the library takes a few microseconds, so the checks matter.
gauss.quad.prob <- function(n, dist = "uniform", l = 0, u = 1, mu = 0, sigma = 1, alpha = 1, beta = 1) {
  if (!(is.double(n) && length(n) == 1L && !is.na(n) && n >= 0 && n <= .limits$max_count && n == trunc(n)))
    n <- check_count(n)
  d <- if (is.character(dist) && length(dist) == 1L) match(dist, dists) else NA_integer_
  if (is.na(d)) d <- match(check_choice(dist, dists, "dist"), dists)
  if (d == 1L) {
    if (!(is.double(l) && length(l) == 1L && is.finite(l))) l <- check_real(l, "l")
    if (!(is.double(u) && length(u) == 1L && is.finite(u))) u <- check_real(u, "u")
    if (!(u > l)) stop("'u' must be greater than 'l'", call. = FALSE)
  } else if (d == 4L) {
    if (!(is.double(mu) && length(mu) == 1L && is.finite(mu))) mu <- check_real(mu, "mu")
    if (!(is.double(sigma) && length(sigma) == 1L && is.finite(sigma) && sigma > 0))
      sigma <- check_above(sigma, "sigma", 0)
  } else if (d == 5L) {
    if (!(is.double(alpha) && length(alpha) == 1L && is.finite(alpha) && alpha - 1 > -1))
      alpha <- check_shape(alpha, "alpha")
    if (!(is.double(beta) && length(beta) == 1L && is.finite(beta) && beta - 1 > -1))
      beta <- check_shape(beta, "beta")
  } else if (d == 6L) {
    if (!(is.double(alpha) && length(alpha) == 1L && is.finite(alpha) && alpha - 1 > -1))
      alpha <- check_shape(alpha, "alpha")
    if (!(is.double(beta) && length(beta) == 1L && is.finite(beta) && beta > 0))
      beta <- check_above(beta, "beta", 0)
  }
  if (n == 0) return(empty_rule())
  switch(d,
    {  # uniform
      r <- .Call(C_jacobi, n, 0, 0, 0)
      r$nodes <- l + (u - l) * r$nodes
      r
    },
    .Call(C_jacobi, n, -0.5, -0.5, 0),  # beta1: beta(1/2, 1/2)
    .Call(C_jacobi, n, 0.5, 0.5, 0),    # beta2: beta(3/2, 3/2)
    {  # normal
      r <- .Call(C_hermite, n, 0)
      r$nodes <- mu + sqrt(2) * sigma * r$nodes
      r
    },
    .Call(C_jacobi, n, alpha - 1, beta - 1, 0),  # beta
    {  # gamma, shape alpha and scale beta
      r <- .Call(C_laguerre, n, alpha - 1)
      r$nodes <- beta * r$nodes
      r
    })
}

# A shape parameter of the beta or gamma law: its exponent shape - 1, as the
# library receives it, must exceed -1 (for a shape below 2^-53, shape - 1
# rounds to -1).
check_shape <- function(v, name) {
  v <- check_above(v, name, 0)
  if (!(v - 1 > -1))
    stop(sprintf("'%s' must be greater than 0 and %s - 1 must round above -1", name, name), call. = FALSE)
  v
}
