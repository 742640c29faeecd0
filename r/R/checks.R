# What the R functions check themselves, and how a refusal becomes an R
# error. The library's by-value interface judges counts and exponents and
# the native routines judge the laws' locations and scales (rules.c); each
# refusal comes back as an integer vector, the status and the positions of
# the arguments it is about, and refused() names those arguments as the
# user wrote them. What is left to R is what the interface cannot say: R's
# types (a vector of exponents, a string for the kind), and statmod's
# conventions for the drop-ins' count and choices.

# weight_sum_bound, unresolved_text, max_count, max_large_count, fast_from: read from the library's
# header by the compiled code when the namespace is loaded (zzz.R).
.limits <- new.env(parent = emptyenv())

limit_values <- function() {
  as.list(.limits)[c("weight_sum_bound", "unresolved_text", "max_count", "max_large_count", "fast_from")]
}

# The library's number of a method (VELTRANE_METHOD_AUTO, _PINNED, _FAST)
# and the check of log_weights.
method_number <- function(method) {
  if (!is.character(method) || length(method) != 1L || is.na(method) ||
      !(method %in% c("auto", "pinned", "fast"))) {
    stop("'method' must be one of \"auto\", \"pinned\" and \"fast\"", call. = FALSE)
  }
  match(method, c("auto", "pinned", "fast")) - 1L
}

check_flag <- function(log_weights) {
  if (!isTRUE(log_weights) && !isFALSE(log_weights)) stop("'log_weights' must be TRUE or FALSE", call. = FALSE)
  log_weights
}

# r: the native routine's refusal; args: the values it was given, named as
# the user's arguments, in the routine's order; family: the library's
# family (rules.R), whose table names a derived exponent, or -1.
refused <- function(r, args, family = -1L) {
  status <- r[1L]
  at <- names(args)[r[-1L]]
  text <- .Call(C_strerror, status, family, if (length(r) > 1L) r[2L] else 0L)
  shown <- function(name) {
    v <- args[[name]]
    if ((!is.numeric(v) && !is.logical(v)) || length(v) != 1L) return(deparse(v)[1L])
    if (is.finite(v) && v == trunc(v) && abs(v) < 1e15) return(sprintf("%.0f", as.numeric(v)))  # 200000, not 2e+05
    # the shorter of 15 and 17 digits that reads back as the value
    short <- format(v, digits = 15)
    if (!is.finite(v) || identical(as.numeric(short), as.numeric(v))) short else format(v, digits = 17)
  }
  msg <- switch(as.character(status),
    "3" = sprintf("%s (%s)", text,
                  paste(sprintf("%s = %s", c(names(args)[1L], at), vapply(c(names(args)[1L], at), shown, "")),
                        collapse = ", ")),
    "100" = sprintf("'%s' %s", at, text),
    "102" = sprintf("'%s' %s '%s'", at[1L], text, at[2L]),
    sprintf("'%s' = %s: %s", at, shown(at), text))
  stop(msg, call. = FALSE)
}

# statmod's match.arg: NULL or the whole vector of choices stands for the
# first; otherwise one string, exact or a unique abbreviation. Anything
# else is refused, a vector of several strings too.
choose <- function(value, choices, name) {
  if (is.null(value) || identical(value, choices)) return(1L)
  one_of <- paste(dQuote(choices, FALSE), collapse = ", ")
  if (!is.character(value) || length(value) != 1L)
    stop(sprintf("'%s' must be one of %s (one string)", name, one_of), call. = FALSE)
  hit <- pmatch(value, choices)
  if (is.na(hit)) stop(sprintf("'%s' must be one of %s, not \"%s\"", name, one_of, value), call. = FALSE)
  hit
}

# The library's rules take vectors of exponents (one rule per element): the
# vectors must be numbers; each element is judged by the interface.
check_exponents <- function(v, name) {
  if (!(is.numeric(v) || is.logical(v)) || length(v) == 0L)
    stop(sprintf("'%s' must be a numeric vector", name), call. = FALSE)
  v
}
