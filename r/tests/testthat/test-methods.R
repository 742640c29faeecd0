# method = and log_weights = : below the crossover the automatic method is
# the pinned one to the bit; the log-weights are the logarithms of the
# weights where those are normal doubles, and come as a third component.

test_that("the automatic method is the pinned one below the crossover", {
  n <- min(veltrane_limits()$fast_from - 1, 50)
  calls <- list(
    function(...) gauss_jacobi(n, 0.5, -0.25, ...), function(...) gauss_radau_jacobi(n, 1.5, 0.5, ...),
    function(...) gauss_lobatto_jacobi(n, -0.5, 2, ...), function(...) gauss_laguerre(n, 0.75, ...),
    function(...) gauss_hermite(n, 1, ...))
  for (f in calls) {
    expect_identical(f(), f(method = "pinned"))
    expect_identical(f(), f(method = "auto"))
  }
})

test_that("large rules come from the fast method, log-weights finite", {
  n <- 20000
  r <- gauss_laguerre(n, 0.5, log_weights = TRUE)
  expect_length(r$nodes, n)
  expect_true(all(is.finite(r$log_weights)))
  expect_gt(sum(r$weights == 0), 15000)
  expect_equal(sum(r$weights), 1, tolerance = 1e-13)
  expect_identical(r, gauss_laguerre(n, 0.5, log_weights = TRUE, method = "fast"))
  h <- gauss_hermite(n + 1, 1, log_weights = TRUE)
  expect_identical(h$nodes[n / 2 + 1], 0)
  expect_identical(h$log_weights, rev(h$log_weights))
})

test_that("log-weights come beside the weights", {
  r <- gauss_laguerre(30, 0.5, log_weights = TRUE)
  expect_identical(names(r), c("nodes", "weights", "log_weights"))
  expect_identical(r[c("nodes", "weights")], gauss_laguerre(30, 0.5))
  expect_equal(r$log_weights, log(r$weights), tolerance = 1e-15)
  rs <- gauss_jacobi(4, c(0.5, 1.5), 2, log_weights = TRUE)
  expect_length(rs, 2)
  expect_identical(rs[[2]], gauss_jacobi(4, 1.5, 2, log_weights = TRUE))
  expect_identical(gauss_lobatto_jacobi(0, log_weights = TRUE)$log_weights, log(c(0.5, 0.5)))
})
