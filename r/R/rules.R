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
one_rule <- function(family, n, alpha, beta, log_weights = FALSE, method = 0L) {
  r <- .Call(C_rule, family, n, alpha, beta, method, log_weights)
  if (is.integer(r)) refused(r, list(n = n, alpha = alpha, beta = beta), family)
  r
}

# log_weights: TRUE adds log_weights = log(weights), finite where a weight
# underflows; method: "auto" (the pinned solver below
# veltrane_limits()$fast_from nodes, the fast O(n) method from there on),
# "pinned" or "fast".
jacobi_family <- function(family, n, alpha, beta, log_weights, method) {
  logs <- check_flag(log_weights)
  m <- method_number(method)
  if (length(alpha) == 1L && length(beta) == 1L) return(one_rule(family, n, alpha, beta, logs, m))
  per_exponent(function(a, b) one_rule(family, n, a, b, logs, m), check_exponents(alpha, "alpha"),
               check_exponents(beta, "beta"))
}

gauss_jacobi <- function(n, alpha = 0, beta = 0, log_weights = FALSE, method = "auto") {
  jacobi_family(0L, n, alpha, beta, log_weights, method)
}

gauss_radau_jacobi <- function(n, alpha = 0, beta = 0, log_weights = FALSE, method = "auto") {
  jacobi_family(1L, n, alpha, beta, log_weights, method)
}

gauss_lobatto_jacobi <- function(n, alpha = 0, beta = 0, log_weights = FALSE, method = "auto") {
  jacobi_family(2L, n, alpha, beta, log_weights, method)
}

one_exponent <- function(family, n, alpha, log_weights, method) {
  logs <- check_flag(log_weights)
  m <- method_number(method)
  one <- function(a) {
    r <- .Call(C_rule, family, n, a, 0, m, logs)
    if (is.integer(r)) refused(r, list(n = n, alpha = a), family)
    r
  }
  if (length(alpha) == 1L) return(one(alpha))
  per_exponent(one, check_exponents(alpha, "alpha"))
}

gauss_laguerre <- function(n, alpha = 0, log_weights = FALSE, method = "auto") {
  one_exponent(3L, n, alpha, log_weights, method)
}

gauss_hermite <- function(n, alpha = 0, log_weights = FALSE, method = "auto") {
  one_exponent(4L, n, alpha, log_weights, method)
}

veltrane_limits <- function() limit_values()
