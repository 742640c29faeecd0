# The drop-ins against statmod where statmod is accurate: counts up to 20
# and moderate parameters, agreement within 1e-13 relative on nodes and
# weights. statmod's nodes carry an absolute error of about 1e-16 (its
# middle node of an odd symmetric rule is about 1e-16, not 0), so nodes
# within 0.01 of 0 are compared to within 1e-15 absolute instead.

agree <- function(ours, theirs, label) {
  expect_equal(length(ours$nodes), length(theirs$nodes), label = label)
  scale <- pmax(abs(theirs$nodes), 0.01)
  expect_lte(max(abs(ours$nodes - theirs$nodes) / scale), 1e-13, label = paste(label, "nodes"))
  expect_lte(max(abs(ours$weights / theirs$weights - 1)), 1e-13, label = paste(label, "weights"))
}

counts <- c(1, 2, 3, 4, 5, 8, 13, 20)

test_that("gauss.quad agrees with statmod's", {
  skip_if_not_installed("statmod")
  cases <- list(
    list("legendre"), list("chebyshev1"), list("chebyshev2"), list("hermite"),
    list("jacobi", 0, 0), list("jacobi", 0.5, 2), list("jacobi", 2, 0.5), list("jacobi", -0.5, -0.5),
    list("jacobi", 3, 3), list("jacobi", -0.7, 1.5), list("laguerre", 0), list("laguerre", 2.5),
    list("laguerre", -0.5))
  for (case in cases) for (n in counts) {
    args <- c(list(n), case)
    agree(do.call(gauss.quad, args), do.call(statmod::gauss.quad, args),
          paste("gauss.quad", n, paste(case, collapse = " ")))
  }
})

test_that("gauss.quad.prob agrees with statmod's", {
  skip_if_not_installed("statmod")
  cases <- list(
    list(dist = "uniform"), list(dist = "uniform", l = -2, u = 3), list(dist = "normal"),
    list(dist = "normal", mu = 1, sigma = 2), list(dist = "beta"), list(dist = "beta", alpha = 0.5, beta = 0.5),
    list(dist = "beta", alpha = 1.5, beta = 1.5), list(dist = "beta", alpha = 2, beta = 5),
    list(dist = "beta", alpha = 0.3, beta = 0.7), list(dist = "gamma"), list(dist = "gamma", alpha = 0.5, beta = 2),
    list(dist = "gamma", alpha = 3, beta = 0.25), list(dist = "beta1"), list(dist = "beta2"))
  for (case in cases) for (n in counts) {
    args <- c(list(n), case)
    agree(do.call(gauss.quad.prob, args), do.call(statmod::gauss.quad.prob, args),
          paste("gauss.quad.prob", n, paste(names(case), case, collapse = " ")))
  }
})

test_that("the drop-ins return statmod's empty rule for n = 0 and accept abbreviations", {
  skip_if_not_installed("statmod")
  expect_identical(gauss.quad(0), statmod::gauss.quad(0))
  expect_identical(gauss.quad.prob(0, "normal"), statmod::gauss.quad.prob(0, "normal"))
  agree(gauss.quad(4, "lag", 2), statmod::gauss.quad(4, "lag", 2), "abbreviated kind")
  agree(gauss.quad.prob(4, "gam", alpha = 2), statmod::gauss.quad.prob(4, "gam", alpha = 2), "abbreviated dist")
})
