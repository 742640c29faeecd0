# The drop-ins take the calls statmod takes and give statmod's results.
#
# Where statmod is accurate (counts up to 20, moderate parameters) the two
# agree within 1e-13 relative on nodes and weights. statmod's nodes carry an
# absolute error of about 1e-16 (its middle node of an odd symmetric rule is
# about 1e-16, not 0), so nodes within 0.01 of 0 are compared to within
# 1e-15 absolute instead. Where statmod is off, our rules are held to
# references computed with mpmath (gen_statmod_wrong.py, statmod_wrong.txt)
# instead, and statmod is shown to miss them by more than 1e-13.

# tol: relative bounds on the nodes and the weights.
agree <- function(ours, theirs, label, tol = c(1e-13, 1e-13)) {
  expect_equal(length(ours$nodes), length(theirs$nodes), label = label)
  if (!length(ours$nodes)) return(expect_identical(ours, theirs, label = label))
  scale <- pmax(abs(theirs$nodes), 0.01)
  expect_lte(max(abs(ours$nodes - theirs$nodes) / scale), tol[1L], label = paste(label, "nodes"))
  expect_lte(max(abs(ours$weights / theirs$weights - 1)), tol[2L], label = paste(label, "weights"))
}

# A call made with statmod's functions in place of ours.
statmods <- function(call) {
  eval(call, list(gauss.quad = statmod::gauss.quad, gauss.quad.prob = statmod::gauss.quad.prob))
}

counts <- c(1, 2, 3, 4, 5, 8, 13, 20)

test_that("gauss.quad agrees with statmod's for every kind", {
  skip_if_not_installed("statmod")
  cases <- list(
    list("legendre"), list("chebyshev1"), list("chebyshev2"), list("hermite"),
    list("jacobi", 0, 0), list("jacobi", 0.5, 2), list("jacobi", 2, 0.5), list("jacobi", -0.5, -0.5),
    list("jacobi", 3, 3), list("jacobi", -0.7, 1.5), list("laguerre", 0), list("laguerre", 2.5),
    list("laguerre", -0.5), list(kind = "jacobi", beta = 1.5), list(kind = "laguerre", alpha = 4))
  for (case in cases) for (n in counts) {
    args <- c(list(n), case)
    agree(do.call(gauss.quad, args), do.call(statmod::gauss.quad, args),
          paste("gauss.quad", n, paste(names(case), case, collapse = " ")))
  }
})

test_that("gauss.quad.prob agrees with statmod's for every law", {
  skip_if_not_installed("statmod")
  cases <- list(
    list(dist = "uniform"), list(dist = "uniform", l = -2, u = 3), list(dist = "uniform", l = -1, u = 1),
    list(dist = "normal"), list(dist = "normal", mu = 1, sigma = 2), list(dist = "beta"),
    list(dist = "beta", alpha = 0.5, beta = 0.5), list(dist = "beta", alpha = 1.5, beta = 1.5),
    list(dist = "beta", alpha = 2, beta = 5), list(dist = "beta", alpha = 0.3, beta = 0.7),
    list(dist = "beta", alpha = 4, beta = 4), list(dist = "gamma"), list(dist = "gamma", alpha = 0.5, beta = 2),
    list(dist = "gamma", alpha = 3, beta = 0.25), list(dist = "beta1"), list(dist = "beta2"))
  for (case in cases) for (n in counts) {
    args <- c(list(n), case)
    agree(do.call(gauss.quad.prob, args), do.call(statmod::gauss.quad.prob, args),
          paste("gauss.quad.prob", n, paste(names(case), case, collapse = " ")))
  }
})

test_that("the drop-ins take statmod's forms of the arguments", {
  skip_if_not_installed("statmod")
  calls <- list(
    # n as statmod's as.integer(n) reads it
    quote(gauss.quad("5")), quote(gauss.quad(TRUE)), quote(gauss.quad(2.7)), quote(gauss.quad(5L)),
    quote(gauss.quad(list(3))), quote(gauss.quad.prob("4", "normal")), quote(gauss.quad.prob(3.9999, "gamma")),
    # no nodes: the empty rule, whatever the rest (statmod does not look)
    quote(gauss.quad(0)), quote(gauss.quad(-0.5)), quote(gauss.quad(0, "bogus")),
    quote(gauss.quad.prob(0, "normal")), quote(gauss.quad.prob(FALSE, dist = 3)),
    # kind and dist: abbreviations, NULL and the whole vector of choices
    # stand for the first
    quote(gauss.quad(4, "lag", 2)), quote(gauss.quad(4, "chebyshev2")), quote(gauss.quad(4, NULL)),
    quote(gauss.quad(4, c("legendre", "chebyshev1", "chebyshev2", "hermite", "jacobi", "laguerre"))),
    quote(gauss.quad.prob(4, "gam", alpha = 2)), quote(gauss.quad.prob(4, "n", sigma = 3)),
    quote(gauss.quad.prob(4, c("uniform", "beta1", "beta2", "normal", "beta", "gamma"), l = 2, u = 4)),
    # positional and named parameters, in any order; integers and logicals
    quote(gauss.quad(6, "jacobi", 1, 2)), quote(gauss.quad(beta = 2, n = 6, alpha = 1, kind = "jacobi")),
    quote(gauss.quad(6, "jacobi", alpha = 2L, beta = TRUE)), quote(gauss.quad.prob(5, "uniform", -1, 3)),
    quote(gauss.quad.prob(5, "normal", 0, 1, 2, 0.5)), quote(gauss.quad.prob(5, "beta", alpha = 3L, beta = 3L)),
    quote(gauss.quad.prob(5, "gamma", , , , , 2, 3)), quote(gauss.quad.prob(sigma = 2, n = 5, dist = "normal")))
  for (call in calls) agree(eval(call), statmods(call), deparse(call))
})

test_that("bad input statmod refuses is refused, naming the argument", {
  skip_if_not_installed("statmod")
  bad <- list(
    list(quote(gauss.quad(NA)), "'n'"),
    list(quote(gauss.quad(c(2, 3))), "'n' must be one number"),
    list(quote(gauss.quad(numeric(0))), "'n' must be one number"),
    list(quote(gauss.quad(1e10)), "'n'"),
    list(quote(gauss.quad("x")), "'n'"),
    list(quote(gauss.quad(-2)), "'n' = -2"),
    list(quote(gauss.quad.prob(Inf)), "'n'"),
    list(quote(gauss.quad(3, c("legendre", "hermite"))), "'kind' .* \\(one string\\)"),
    list(quote(gauss.quad(3, NA)), "'kind'"),
    list(quote(gauss.quad(3, 1)), "'kind'"),
    list(quote(gauss.quad(3, "")), "'kind'"),
    list(quote(gauss.quad(3, "cheb")), "'kind' .* not \"cheb\""),
    list(quote(gauss.quad(3, "Legendre")), "'kind'"),
    list(quote(gauss.quad(3, character(0))), "'kind'"),
    list(quote(gauss.quad(3, "jacobi", alpha = "a")), "'alpha' must be one number"),
    list(quote(gauss.quad(3, "jacobi", beta = 1e300)), "alpha = 0, beta = 1e\\+300"),
    list(quote(gauss.quad.prob(3, c("uniform", "normal"))), "'dist' .* \\(one string\\)"),
    list(quote(gauss.quad.prob(3, "beta", alpha = "1")), "'alpha' must be one number"),
    list(quote(gauss.quad.prob(3, "poisson")), "'dist'"),
    list(quote(gauss.quad(3, "laguerre", alpha = -1.5)), "'alpha' = -1.5: exponent is not a finite number above -1"))
  for (case in bad) {
    expect_error(suppressWarnings(statmods(case[[1]])), label = paste("statmod:", deparse(case[[1]])))
    expect_error(suppressWarnings(eval(case[[1]])), case[[2]], label = deparse(case[[1]]))
  }
})

test_that("laws and weights that do not exist are refused where statmod returns numbers", {
  skip_if_not_installed("statmod")
  bad <- list(
    list(quote(gauss.quad(3, "jacobi", alpha = -1)), "'alpha' = -1: exponent is not a finite number above -1"),
    list(quote(gauss.quad(3, "jacobi", alpha = c(1, 2))), "'alpha' must be one number"),
    list(quote(gauss.quad.prob(3, l = 1, u = 0)), "'u' must be greater than 'l'"),
    list(quote(gauss.quad.prob(3, "normal", sigma = -1)), "'sigma' = -1: must be greater than 0"),
    list(quote(gauss.quad.prob(1, "beta", alpha = -3)), "'alpha' = -3: must be greater than 0"),
    list(quote(gauss.quad.prob(2, "gamma", beta = 0)), "'beta' = 0: must be greater than 0"))
  for (case in bad) {
    expect_true(is.numeric(suppressWarnings(statmods(case[[1]]))$nodes), label = paste("statmod:", deparse(case[[1]])))
    expect_error(eval(case[[1]]), case[[2]], label = deparse(case[[1]]))
  }
})

test_that("where statmod is off, the drop-ins match mpmath's rules", {
  skip_if_not_installed("statmod")
  lines <- readLines(test_path("statmod_wrong.txt"))
  starts <- grep("^case ", lines)
  for (s in starts) {
    call <- str2lang(sub("^case ", "", lines[s]))
    end <- s + match("end", lines[-seq_len(s)])
    ref <- do.call(rbind, lapply(strsplit(lines[(s + 1L):(end - 1L)], " "), as.numeric))
    reference <- list(nodes = ref[, 1], weights = ref[, 2])
    # the library's bounds: nodes 16 ulps, weights max(128, 8n) ulps
    n <- length(reference$nodes)
    agree(eval(call), reference, paste(deparse(call), "against mpmath"), tol = c(16, max(128, 8 * n)) * 2^-52)
    # statmod's own result misses the bound it is held to where it is accurate
    theirs <- statmods(call)
    off <- max(abs(theirs$nodes - reference$nodes) / pmax(abs(reference$nodes), 0.01),
               abs(theirs$weights / reference$weights - 1))
    expect_gt(off, 1e-13, label = paste("statmod's", deparse(call)))
  }
})
