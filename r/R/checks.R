# Argument checks, made in R before any native call. Each refusal is an R
# error naming the argument. The exponent checks are made on the doubles the
# library will see: the library's guard refuses an exponent of -1 or less.

# weight_sum_bound, unresolved_text, max_count: read from the library's
# header by the compiled code when the namespace is loaded (zzz.R).
.limits <- new.env(parent = emptyenv())

limit_values <- function() as.list(.limits)[c("weight_sum_bound", "unresolved_text", "max_count")]

# The checks run before every call, so each has a fast path of cheap tests
# for a good argument; the messages are built only for a bad one.
check_count <- function(n, name = "n") {
  if (is.numeric(n) && length(n) == 1L && !is.na(n) && n >= 0 && n <= .limits$max_count && n == trunc(n))
    return(as.double(n))
  if (!is.numeric(n) || length(n) != 1L || is.na(n) || !is.finite(n))
    stop(sprintf("'%s' must be one finite number", name), call. = FALSE)
  if (n != trunc(n) || n < 0)
    stop(sprintf("'%s' must be a whole number of 0 or more, not %s", name, format(n)), call. = FALSE)
  stop(sprintf("'%s' must be at most %d, not %s", name, .limits$max_count, format(n)), call. = FALSE)
}

check_real <- function(v, name, single = TRUE) {
  if (is.double(v) && length(v) == 1L && is.finite(v)) return(v)
  if (!is.numeric(v) || (single && length(v) != 1L) || length(v) == 0L)
    stop(sprintf("'%s' must be %s", name, if (single) "one number" else "a numeric vector"), call. = FALSE)
  v <- as.double(v)
  if (anyNA(v) || !all(is.finite(v)))
    stop(sprintf("'%s' must be finite", name), call. = FALSE)
  v
}

# above: every element must exceed this bound.
check_above <- function(v, name, above, single = TRUE) {
  if (is.double(v) && length(v) == 1L && is.finite(v) && v > above) return(v)
  v <- check_real(v, name, single)
  if (!all(v > above))
    stop(sprintf("'%s' must be greater than %s", name, format(above)), call. = FALSE)
  v
}

# An exponent of the Jacobi or Laguerre weight: finite and > -1.
check_exponent <- function(v, name, single = TRUE) check_above(v, name, -1, single)

# The Hermite rule is a Laguerre rule in t^2 with exponent (alpha - 1)/2,
# which the library guards again: for alpha = -1 + 2^-53, the least double
# above -1, alpha - 1 rounds to -2 and that exponent is exactly -1.
check_hermite_exponent <- function(v, name, single = TRUE) {
  v <- check_exponent(v, name, single)
  if (!all((v - 1) / 2 > -1))
    stop(sprintf("'%s' must be greater than -1 + 2^-53 ((%s - 1)/2 rounds to -1)", name, name),
         call. = FALSE)
  v
}

check_choice <- function(value, choices, name) {
  if (is.character(value) && length(value) == 1L && !is.na(hit <- match(value, choices))) return(choices[hit])
  if (!is.character(value) || length(value) < 1L || is.na(value[1L]))
    stop(sprintf("'%s' must be one of %s", name, paste(dQuote(choices, FALSE), collapse = ", ")),
         call. = FALSE)
  hit <- pmatch(value[1L], choices)
  if (is.na(hit))
    stop(sprintf("'%s' must be one of %s, not \"%s\"", name,
                 paste(dQuote(choices, FALSE), collapse = ", "), value[1L]), call. = FALSE)
  choices[hit]
}
