# Where statmod is not accurate (large counts or exponents), the drop-ins
# and the library's rules against the 40-digit references of tests/data.
# Bounds: nodes within 16 ulps, weights within max(128, 8n) ulps (eight
# times that for exponents in the thousands), as the library's own tests
# hold, plus a few ulps for the drop-ins' own scaling of nodes and weights.

check_rule <- function(ours, ref_nodes, ref_weights, node_ulps, weight_ulps, label) {
  expect_equal(length(ours$nodes), length(ref_nodes), label = label)
  expect_lte(worst_ulps(ours$nodes, ref_nodes), node_ulps, label = paste(label, "nodes"))
  expect_lte(worst_ulps(ours$weights, ref_weights), weight_ulps, label = paste(label, "weights"))
}

weight_bound <- function(n, factor = 1) factor * max(128, 8 * n) + 4

test_that("gauss.quad.prob matches the references for beta, uniform and gamma laws", {
  cases <- list(
    # dist arguments, Jacobi exponents of the reference, count, weight factor
    list(list(dist = "uniform"), 0, 0, 200, 1),
    list(list(dist = "beta", alpha = 3.5, beta = 8), 2.5, 7, 200, 1),
    list(list(dist = "beta", alpha = 41, beta = 41), 40, 40, 200, 1),
    list(list(dist = "beta", alpha = 501, beta = 501), 500, 500, 200, 8),
    list(list(dist = "beta", alpha = 1, beta = 10001), 0, 1e4, 50, 8),
    list(list(dist = "beta", alpha = 0.5, beta = 0.5), -0.5, -0.5, 200, 1))
  for (case in cases) {
    ref <- read_reference("ref_jacobi.txt", "jacobi", case[[4]], case[[2]], case[[3]])
    ours <- do.call(gauss.quad.prob, c(list(case[[4]]), case[[1]]))
    check_rule(ours, ref$nodes, ref$weights, 16, weight_bound(case[[4]], case[[5]]),
               paste(names(case[[1]]), case[[1]], collapse = " "))
  }
  ref <- read_reference("ref_laguerre.txt", "laguerre", 200, 40)
  check_rule(gauss.quad.prob(200, "gamma", alpha = 41), ref$nodes, ref$weights, 16, weight_bound(200), "gamma 41")
  check_rule(gauss.quad.prob(200, "gamma", alpha = 41, beta = 0.5), ref$nodes / 2, ref$weights, 16,
             weight_bound(200), "gamma 41, scale 1/2")
})

test_that("gauss.quad.prob normal and gauss.quad hermite match the Hermite references", {
  for (n in c(200, 151)) {
    ref <- read_reference("ref_hermite.txt", "hermite", n, 0)
    # The reference nodes are multiplied by sqrt(2) in double: one more rounding.
    check_rule(gauss.quad.prob(n, "normal"), sqrt(2) * ref$nodes, ref$weights, 17, weight_bound(n),
               paste("normal", n))
    check_rule(gauss.quad(n, "hermite"), ref$nodes, sqrt(pi) * ref$weights, 16, weight_bound(n) + 1,
               paste("hermite", n))
  }
  # The middle node of an odd rule is exactly 0.
  expect_identical(gauss.quad.prob(151, "normal")$nodes[76], 0)
  expect_identical(gauss.quad(151, "hermite")$nodes[76], 0)
})

test_that("gauss.quad laguerre and legendre match the references at large counts", {
  ref <- read_reference("ref_laguerre.txt", "laguerre", 1000, 0)
  ours <- gauss.quad(1000, "laguerre")
  expect_length(ours$nodes, 1000)
  check_rule(lapply(ours, `[`, ref$index), ref$nodes, ref$weights, 64, weight_bound(1000), "laguerre 1000")
  # The reference holds the uniform rule on [0, 1]; near 0 the Legendre
  # node formed from it in double, 2t - 1, is itself only good to 2^-53
  # absolute, so nodes are compared relative to max(|x|, 1/16).
  ref <- read_reference("ref_jacobi.txt", "jacobi", 200, 0, 0)
  ours <- gauss.quad(200, "legendre")
  expect_lte(max(abs(ours$nodes - (2 * ref$nodes - 1)) / pmax(abs(ours$nodes), 2^-4)), 16 * 2^-52)
  expect_lte(worst_ulps(ours$weights, 2 * ref$weights), weight_bound(200))
  expect_identical(ours$nodes, -rev(ours$nodes))
})

test_that("the library's rules match the references, fixed nodes included", {
  ref <- read_reference("ref_radau_jacobi.txt", "radau_jacobi", 150, 10, 10)
  check_rule(gauss_radau_jacobi(150, 10, 10), c(0, ref$nodes), c(ref$fixed, ref$weights), 16, weight_bound(150),
             "radau 150")
  ref <- read_reference("ref_lobatto_jacobi.txt", "lobatto_jacobi", 150, 10, 10)
  check_rule(gauss_lobatto_jacobi(150, 10, 10), c(0, ref$nodes, 1), c(ref$fixed[1], ref$weights, ref$fixed[2]), 16,
             weight_bound(150), "lobatto 150")
  ref <- read_reference("ref_hermite.txt", "hermite", 151, 10)
  check_rule(gauss_hermite(151, 10), ref$nodes, ref$weights, 16, weight_bound(151), "hermite 151, alpha 10")
  ref <- read_reference("ref_jacobi.txt", "jacobi", 200, 2.5, 7)
  check_rule(gauss_jacobi(200, 2.5, 7), ref$nodes, ref$weights, 16, weight_bound(200), "jacobi 200")
})
