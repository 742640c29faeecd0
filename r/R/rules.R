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

# family: the library's family table's number (VELTRANE_FAMILY_...): 0
# Gauss-Jacobi, 1 Radau (node 0 first), 2 Lobatto (nodes 0 and 1), 3
# Laguerre, 4 Hermite. The count and each exponent are judged by the
# interface; a refusal names them (refused()).
one_rule <- function(family, n, alpha, beta) {
  r <- .Call(C_rule, family, n, alpha, beta)
  if (is.integer(r)) refused(r, list(n = n, alpha = alpha, beta = beta), family)
  r
}

jacobi_family <- function(family, n, alpha, beta) {
  if (length(alpha) == 1L && length(beta) == 1L) return(one_rule(family, n, alpha, beta))
  per_exponent(function(a, b) one_rule(family, n, a, b), check_exponents(alpha, "alpha"),
               check_exponents(beta, "beta"))
}

gauss_jacobi <- function(n, alpha = 0, beta = 0) jacobi_family(0L, n, alpha, beta)

gauss_radau_jacobi <- function(n, alpha = 0, beta = 0) jacobi_family(1L, n, alpha, beta)

gauss_lobatto_jacobi <- function(n, alpha = 0, beta = 0) jacobi_family(2L, n, alpha, beta)

one_exponent <- function(family, n, alpha) {
  one <- function(a) {
    r <- .Call(C_rule, family, n, a, 0)
    if (is.integer(r)) refused(r, list(n = n, alpha = a), family)
    r
  }
  if (length(alpha) == 1L) return(one(alpha))
  per_exponent(one, check_exponents(alpha, "alpha"))
}

gauss_laguerre <- function(n, alpha = 0) one_exponent(3L, n, alpha)

gauss_hermite <- function(n, alpha = 0) one_exponent(4L, n, alpha)

veltrane_limits <- function() limit_values()
