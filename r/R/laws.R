# Gauss rules of the named laws and of laws the user describes, each a
# list(nodes, weights) with the weights summing to 1, exact for E[X^k],
# k <= 2n - 1, from one native call (laws.c).
#
# gauss_law(n, law, ...) takes the library's law table's names and
# parameters, which are scipy.stats': gauss_law(10, "truncnorm", a = -1,
# b = 2). gauss.quad.prob (dropins.R) takes R's own d-function names and
# parameters for the same laws (dist = "lnorm", meanlog, sdlog); r_laws
# below says how each maps to the table's law.

# The law table's row of a scipy.stats name, or an error naming the laws.
law_row <- function(law, caller) {
  if (!is.character(law) || length(law) != 1L || is.na(law))
    stop(sprintf("%s: 'law' must be one string, the name of a law", caller), call. = FALSE)
  row <- .Call(C_law_info, law)
  if (is.null(row)) stop(sprintf("%s: unknown law \"%s\" (expected %s)", caller, law,
                                 paste(law_names(), collapse = ", ")), call. = FALSE)
  row
}

law_names <- function() {
  c("beta", "gamma", "norm", "uniform", "expon", "chi2", "truncnorm", "lognorm", "t", "logistic", "weibull_min",
    "laplace", "gumbel_r", "invgamma", "truncexpon", "truncgamma", "truncbeta", "halfnorm", "rayleigh", "chi",
    "gumbel_l")
}

# The refusal r of vr_law for the parameters p (named as the table names
# them); shown: the user's argument names for the table's parameters.
law_refused <- function(r, caller, row, n, p, shown = row[[2L]]) {
  status <- r[1L]
  at <- r[2L]
  words <- .Call(C_strerror, status, -1L, 0L)
  if (status == 36L)  # VELTRANE_ENOMOMENT
    stop(sprintf("%s: n = %s: %s (%s; the largest n here is %d)", caller, format(n), words, row[[5L]], r[3L]),
         call. = FALSE)
  if (at > 0L) {
    extra <- if (nzchar(row[[4L]])) sprintf(" (%s)", row[[4L]]) else ""
    stop(sprintf("%s: '%s' = %s: %s%s", caller, shown[at], format(p[[at]], digits = 17), words, extra), call. = FALSE)
  }
  if (at == -1L) stop(sprintf("%s: 'n' = %s: %s", caller, format(n), words), call. = FALSE)
  stop(sprintf("%s: %s", caller, words), call. = FALSE)
}

one_number <- function(v, name, caller) {
  if (!(is.numeric(v) || is.logical(v)) || length(v) != 1L)
    stop(sprintf("%s: '%s' must be one number", caller, name), call. = FALSE)
  as.double(v)
}

# The rule of the table's law row with the parameter list p (every
# parameter of the row, by the table's names, in its order).
law_call <- function(caller, row, n, p, shown = row[[2L]]) {
  n <- one_number(n, "n", caller)
  r <- .Call(C_law, row[[1L]], n, as.double(unlist(p)))
  if (is.integer(r)) law_refused(r, caller, row, n, p, shown)
  r
}

gauss_law <- function(n, law, ...) {
  caller <- "gauss_law"
  row <- law_row(law, caller)
  given <- list(...)
  names_ <- row[[2L]]
  if (length(given) && (is.null(names(given)) || any(!nzchar(names(given)))))
    stop(sprintf("%s: the parameters of \"%s\" must be named (%s)", caller, law, paste(names_, collapse = ", ")),
         call. = FALSE)
  unknown <- setdiff(names(given), names_)
  if (length(unknown))
    stop(sprintf("%s: law \"%s\" has no parameter '%s' (its parameters are %s)", caller, law, unknown[1L],
                 paste(names_, collapse = ", ")), call. = FALSE)
  p <- as.list(row[[3L]])
  names(p) <- names_
  for (k in names(given)) p[[k]] <- one_number(given[[k]], k, caller)
  missing <- names_[vapply(p, is.na, TRUE) & !(names_ %in% names(given))]
  if (length(missing))
    stop(sprintf("%s: law \"%s\" needs '%s'", caller, law, missing[1L]), call. = FALSE)
  law_call(caller, row, n, p)
}

# R's d-functions for the laws of the table: dist = the name without the
# "d" (base R's dlnorm, dt, dlogis, dweibull; package truncnorm's
# dtruncnorm; extraDistr's dlaplace, dgumbel, dhnorm, drayleigh; package
# invgamma's dinvgamma), their arguments with R's defaults (NA: none), and
# the table's law with its parameters from them, and from which argument
# each came.
r_laws <- list(
  lnorm = list(args = c(meanlog = 0, sdlog = 1), law = "lognorm",
               map = function(a) list(s = a$sdlog, loc = 0, scale = exp(a$meanlog)),
               from = c("sdlog", "", "meanlog")),
  t = list(args = c(df = NA), law = "t", map = function(a) list(df = a$df, loc = 0, scale = 1),
           from = c("df", "", "")),
  logis = list(args = c(location = 0, scale = 1), law = "logistic",
               map = function(a) list(loc = a$location, scale = a$scale), from = c("location", "scale")),
  weibull = list(args = c(shape = NA, scale = 1), law = "weibull_min",
                 map = function(a) list(c = a$shape, loc = 0, scale = a$scale), from = c("shape", "", "scale")),
  truncnorm = list(args = c(a = -Inf, b = Inf, mean = 0, sd = 1), law = "truncnorm",
                   map = function(a) list(a = (a$a - a$mean) / a$sd, b = (a$b - a$mean) / a$sd, loc = a$mean,
                                          scale = a$sd),
                   from = c("a", "b", "mean", "sd")),
  laplace = list(args = c(mu = 0, sigma = 1), law = "laplace", map = function(a) list(loc = a$mu, scale = a$sigma),
                 from = c("mu", "sigma")),
  gumbel = list(args = c(mu = 0, sigma = 1), law = "gumbel_r", map = function(a) list(loc = a$mu, scale = a$sigma),
                from = c("mu", "sigma")),
  invgamma = list(args = c(shape = NA, rate = 1), law = "invgamma",
                  map = function(a) list(a = a$shape, loc = 0, scale = 1 / a$rate), from = c("shape", "", "rate")),
  hnorm = list(args = c(sigma = 1), law = "halfnorm", map = function(a) list(loc = 0, scale = a$sigma),
               from = c("", "sigma")),
  rayleigh = list(args = c(sigma = 1), law = "rayleigh", map = function(a) list(loc = 0, scale = a$sigma),
                  from = c("", "sigma"))
)

# gauss.quad.prob's rule of one of r_laws, its arguments in given.
r_law_prob <- function(n, dist, given) {
  caller <- "gauss.quad.prob"
  entry <- r_laws[[dist]]
  allowed <- names(entry$args)
  if (length(given) && (is.null(names(given)) || any(!nzchar(names(given)))))
    stop(sprintf("%s: the arguments of dist = \"%s\" must be named (%s)", caller, dist,
                 paste(allowed, collapse = ", ")), call. = FALSE)
  unknown <- setdiff(names(given), allowed)
  if (length(unknown))
    stop(sprintf("%s: dist = \"%s\" has no argument '%s' (its arguments are %s)", caller, dist, unknown[1L],
                 paste(allowed, collapse = ", ")), call. = FALSE)
  a <- as.list(entry$args)
  for (k in names(given)) a[[k]] <- one_number(given[[k]], k, caller)
  missing <- allowed[vapply(a, is.na, TRUE) & !(allowed %in% names(given))]
  if (length(missing)) stop(sprintf("%s: dist = \"%s\" needs '%s'", caller, dist, missing[1L]), call. = FALSE)
  p <- entry$map(a)
  row <- law_row(entry$law, caller)
  shown <- ifelse(nzchar(entry$from), entry$from, row[[2L]])
  n <- as.integer(n)  # statmod's coercion of the count
  if (length(n) != 1L || is.na(n)) stop(sprintf("%s: 'n' must be a number of nodes", caller), call. = FALSE)
  law_call(caller, row, n, p, shown)
}

# Position k (1-based) of a vector element, as messages name it.
element <- function(name, k, v) sprintf("%s[%d] = %s", name, k, format(v[k], digits = 17))

recurrence_refused <- function(r, caller, where) {
  words <- .Call(C_strerror, r[1L], -1L, 0L)
  at <- if (r[2L] > 0L) where(r[2L]) else ""
  stop(sprintf("%s: %s%s", caller, if (nzchar(at)) paste0(at, ": ") else "", words), call. = FALSE)
}

numeric_vector <- function(v, name, caller) {
  if (!(is.numeric(v) || is.logical(v)) || !is.null(dim(v)) && length(dim(v)) > 1L)
    stop(sprintf("%s: '%s' must be a numeric vector", caller, name), call. = FALSE)
  as.double(v)
}

gauss_recurrence <- function(alpha, beta, n = length(alpha)) {
  caller <- "gauss_recurrence"
  alpha <- numeric_vector(alpha, "alpha", caller)
  beta <- numeric_vector(beta, "beta", caller)
  n <- one_number(n, "n", caller)
  if (n > length(alpha) || n > length(beta))
    stop(sprintf("%s: 'alpha' and 'beta' must hold n = %s coefficients, got %d and %d", caller, format(n),
                 length(alpha), length(beta)), call. = FALSE)
  r <- .Call(C_recurrence, alpha, beta, n)
  if (is.integer(r)) {
    if (r[2L] == -1L) stop(sprintf("%s: 'n' = %s: %s", caller, format(n), .Call(C_strerror, r[1L], -1L, 0L)),
                           call. = FALSE)
    recurrence_refused(r, caller, function(k) if (!is.finite(alpha[k])) element("alpha", k, alpha)
                                              else element("beta", k, beta))
  }
  r
}

distinct_points <- function(points, probs) {
  keep <- is.finite(points) & is.finite(probs) & probs > 0
  length(unique(points[keep]))
}

gauss_discrete <- function(points, probs = NULL, n = NULL) {
  caller <- "gauss_discrete"
  points <- numeric_vector(points, "points", caller)
  probs <- if (is.null(probs)) rep(1, length(points)) else numeric_vector(probs, "probs", caller)
  if (length(points) == 0L) stop(sprintf("%s: 'points' must not be empty", caller), call. = FALSE)
  if (length(probs) != length(points))
    stop(sprintf("%s: 'points' and 'probs' must have the same length, got %d and %d", caller, length(points),
                 length(probs)), call. = FALSE)
  n <- if (is.null(n)) max(1L, distinct_points(points, probs)) else one_number(n, "n", caller)
  r <- .Call(C_discrete, points, probs, n)
  if (is.integer(r)) discrete_refused(r, caller, n, function(k) {
    if (r[1L] == 33L && k > length(points)) return("'probs'")
    if (!is.finite(points[k])) element("points", k, points) else element("probs", k, probs)
  })
  r
}

discrete_refused <- function(r, caller, n, where) {
  words <- .Call(C_strerror, r[1L], -1L, 0L)
  if (r[1L] == 34L)  # VELTRANE_ESUPPORT
    stop(sprintf("%s: n = %s: %s (%d)", caller, format(n), words, r[3L]), call. = FALSE)
  if (r[2L] == -1L) stop(sprintf("%s: 'n' = %s: %s", caller, format(n), words), call. = FALSE)
  recurrence_refused(r, caller, where)
}

gauss_mixture <- function(rules, probs, n) {
  caller <- "gauss_mixture"
  if (!is.list(rules) || length(rules) == 0L)
    stop(sprintf("%s: 'rules' must be a list of rules (list(nodes, weights))", caller), call. = FALSE)
  probs <- numeric_vector(probs, "probs", caller)
  if (length(probs) != length(rules))
    stop(sprintf("%s: 'rules' and 'probs' must have the same length, got %d and %d", caller, length(rules),
                 length(probs)), call. = FALSE)
  x <- lapply(seq_along(rules), function(j) numeric_vector(rules[[j]]$nodes, sprintf("rules[[%d]]$nodes", j), caller))
  w <- lapply(seq_along(rules), function(j) numeric_vector(rules[[j]]$weights, sprintf("rules[[%d]]$weights", j),
                                                           caller))
  counts <- lengths(x)
  if (any(counts != lengths(w)))
    stop(sprintf("%s: each rule must have as many weights as nodes", caller), call. = FALSE)
  n <- one_number(n, "n", caller)
  nodes <- unlist(x)
  weights <- unlist(w)
  r <- .Call(C_mixture, probs, as.integer(counts), if (is.null(nodes)) double() else nodes,
             if (is.null(weights)) double() else weights, n)
  if (is.integer(r)) discrete_refused(r, caller, n, function(k) {
    if (r[1L] == 35L) return(sprintf("component %d (probs[%d] = %s)", k, k, format(probs[k], digits = 17)))
    j <- findInterval(k - 1L, cumsum(c(0L, counts)), left.open = FALSE)
    i <- k - c(0L, cumsum(counts))[j]
    if (!is.finite(nodes[k])) sprintf("rules[[%d]]$nodes[%d] = %s", j, i, format(nodes[k], digits = 17))
    else sprintf("rules[[%d]]$weights[%d] = %s", j, i, format(weights[k], digits = 17))
  })
  r
}
