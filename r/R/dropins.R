# Drop-ins for statmod's gauss.quad and gauss.quad.prob: the same names,
# arguments, defaults, parameterisations and results (a list of nodes and
# weights), computed from the library's probability-normalised rules by one
# native call each (rules.c: vr_quad, vr_quad_prob). The symmetric rules and
# laws come from the library's symmetric construction, exactly symmetric.
#
# What a call costs beyond the library's work is a few microseconds at
# n = 10, so the body is the native call alone: it reads a plain count and
# an exact kind or law itself, and hands anything else back, as a status,
# to again(), which coerces the count as statmod does, matches the choice
# as statmod's match.arg does, and calls once more; or names the refused
# argument (refused(), checks.R).

kinds <- c("legendre", "chebyshev1", "chebyshev2", "hermite", "jacobi", "laguerre")

gauss.quad <- function(n, kind = "legendre", alpha = 0, beta = 0) {
  r <- .Call(C_quad, n, kind, alpha, beta)
  if (is.integer(r)) r <- again(r, gauss.quad, kinds, "kind", list(n = n, kind = kind, alpha = alpha, beta = beta))
  r
}

dists <- c("uniform", "beta1", "beta2", "normal", "beta", "gamma")

# Beyond statmod's six: dist may name one of R's d-functions of the laws
# in r_laws (laws.R), exactly ("lnorm", "t", "logis", "weibull",
# "truncnorm", "laplace", "gumbel", "invgamma", "hnorm", "rayleigh"), with
# that function's own arguments in ...: gauss.quad.prob(10, "lnorm",
# sdlog = 0.5). Those names are matched exactly, before statmod's
# abbreviations of the six, which keep their meaning ("g" is still gamma).
# Their arguments are read from the call as written: R would match a
# law's sigma or mu to the formal of the same name, and its a and b
# partially to alpha and beta, before they could reach ...
gauss.quad.prob <- function(n, dist = "uniform", l = 0, u = 1, mu = 0, sigma = 1, alpha = 1, beta = 1, ...) {
  if (is.character(dist) && length(dist) == 1L && !is.na(dist) && !is.null(r_laws[[dist]]))
    return(r_law_prob(n, dist, law_arguments(sys.call(), parent.frame())))
  if (...length())
    stop(sprintf("gauss.quad.prob: arguments beyond 'beta' are for the laws %s, not dist = %s",
                 paste(dQuote(names(r_laws), FALSE), collapse = ", "), deparse(dist)[1L]), call. = FALSE)
  r <- .Call(C_quad_prob, n, dist, l, u, mu, sigma, alpha, beta)
  if (is.integer(r))
    r <- again(r, gauss.quad.prob, dists, "dist",
               list(n = n, dist = dist, l = l, u = u, mu = mu, sigma = sigma, alpha = alpha, beta = beta))
  r
}

# The native routine's status r for the call f(args): a count to coerce
# (statmod's n <- as.integer(n): "5" and 2.7 give their whole numbers, TRUE
# gives 1; it must give one value, not NA), a choice to match, or a
# refusal. The second call gets an integer count and an exact choice.
again <- function(r, f, choices, choice, args) {
  if (r[1L] == 110L) {
    n <- as.integer(args$n)
    if (length(n) != 1L)
      stop(sprintf("'n' must be one number, not %d", length(n)), call. = FALSE)
    if (is.na(n))
      stop(sprintf("'n' must be a number of nodes, not %s", deparse(args$n)[1L]), call. = FALSE)
    args$n <- n
    return(do.call(f, args))
  }
  if (r[1L] == 111L) {
    args[[choice]] <- choices[choose(args[[choice]], choices, choice)]
    return(do.call(f, args))
  }
  refused(r, args)
}

# The arguments of a call of gauss.quad.prob for one of r_laws, as the user
# named them: the call matched against function(n, dist, ...), where no
# law argument can be taken for a formal of gauss.quad.prob (a ... passed
# on by a caller is expanded in the caller's frame), then evaluated where
# the call was made. An unnamed one beyond n and dist keeps an empty name,
# which r_law_prob refuses.
law_arguments <- function(call, where) {
  matched <- match.call(function(n, dist, ...) NULL, call, expand.dots = TRUE, envir = where)
  args <- as.list(matched)[-1L]
  args <- args[!(names(args) %in% c("n", "dist"))]
  lapply(args, eval, envir = where)
}
