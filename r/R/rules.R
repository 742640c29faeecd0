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

gauss_jacobi <- function(n, alpha = 0, beta = 0) {
  n <- check_count(n)
  alpha <- check_exponent(alpha, "alpha", single = FALSE)
  beta <- check_exponent(beta, "beta", single = FALSE)
  per_exponent(function(a, b) .Call(C_jacobi, n, a, b, 0), alpha, beta)
}

gauss_radau_jacobi <- function(n, alpha = 0, beta = 0) {
  n <- check_count(n)
  alpha <- check_exponent(alpha, "alpha", single = FALSE)
  beta <- check_exponent(beta, "beta", single = FALSE)
  per_exponent(function(a, b) .Call(C_jacobi, n, a, b, 1), alpha, beta)
}

gauss_lobatto_jacobi <- function(n, alpha = 0, beta = 0) {
  n <- check_count(n)
  alpha <- check_exponent(alpha, "alpha", single = FALSE)
  beta <- check_exponent(beta, "beta", single = FALSE)
  per_exponent(function(a, b) .Call(C_jacobi, n, a, b, 2), alpha, beta)
}

gauss_laguerre <- function(n, alpha = 0) {
  n <- check_count(n)
  alpha <- check_exponent(alpha, "alpha", single = FALSE)
  per_exponent(function(a) .Call(C_laguerre, n, a), alpha)
}

gauss_hermite <- function(n, alpha = 0) {
  n <- check_count(n)
  alpha <- check_hermite_exponent(alpha, "alpha", single = FALSE)
  per_exponent(function(a) .Call(C_hermite, n, a), alpha)
}

veltrane_limits <- function() limit_values()
