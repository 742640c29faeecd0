# The library's own rules, normalised as probability measures: the weights
# of every rule, fixed-node weights included, sum to 1. A vector of
# exponents gives a list of rules, one per element (recycled to a common
# length as R recycles).

# Calls one(alpha, beta) for each element of the recycled exponents.
per_exponent <- function(one, ...) {
  args <- list(...)
  size <- max(lengths(args))
  if (size == 1L) return(do.call(one, args))
  args <- lapply(args, rep_len, length.out = size)
  lapply(seq_len(size), function(i) do.call(one, lapply(args, `[[`, i)))
}

# variant 0: Gauss; 1: Radau, node 0 first; 2: Lobatto, nodes 0 and 1.
# The tests written out are the checks' fast paths for a count and scalar
# exponents (see gauss.quad.prob).
jacobi_family <- function(n, alpha, beta, variant) {
  if (!(is.double(n) && length(n) == 1L && !is.na(n) && n >= 0 && n <= .limits$max_count && n == trunc(n)))
    n <- check_count(n)
  if (is.double(alpha) && length(alpha) == 1L && is.finite(alpha) && alpha > -1 &&
      is.double(beta) && length(beta) == 1L && is.finite(beta) && beta > -1)
    return(.Call(C_jacobi, n, alpha, beta, variant))
  alpha <- check_exponent(alpha, "alpha", single = FALSE)
  beta <- check_exponent(beta, "beta", single = FALSE)
  per_exponent(function(a, b) .Call(C_jacobi, n, a, b, variant), alpha, beta)
}

gauss_jacobi <- function(n, alpha = 0, beta = 0) jacobi_family(n, alpha, beta, 0)

gauss_radau_jacobi <- function(n, alpha = 0, beta = 0) jacobi_family(n, alpha, beta, 1)

gauss_lobatto_jacobi <- function(n, alpha = 0, beta = 0) jacobi_family(n, alpha, beta, 2)

gauss_laguerre <- function(n, alpha = 0) {
  if (!(is.double(n) && length(n) == 1L && !is.na(n) && n >= 0 && n <= .limits$max_count && n == trunc(n)))
    n <- check_count(n)
  if (is.double(alpha) && length(alpha) == 1L && is.finite(alpha) && alpha > -1)
    return(.Call(C_laguerre, n, alpha))
  alpha <- check_exponent(alpha, "alpha", single = FALSE)
  per_exponent(function(a) .Call(C_laguerre, n, a), alpha)
}

gauss_hermite <- function(n, alpha = 0) {
  if (!(is.double(n) && length(n) == 1L && !is.na(n) && n >= 0 && n <= .limits$max_count && n == trunc(n)))
    n <- check_count(n)
  if (is.double(alpha) && length(alpha) == 1L && is.finite(alpha) && (alpha - 1) / 2 > -1)
    return(.Call(C_hermite, n, alpha))
  alpha <- check_hermite_exponent(alpha, "alpha", single = FALSE)
  per_exponent(function(a) .Call(C_hermite, n, a), alpha)
}

veltrane_limits <- function() limit_values()
