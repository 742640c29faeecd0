# qmc_expect: randomly shifted Kronecker points whose 99 % intervals hold
# the true value as often as they say, the same result from a seed (and the
# caller's random stream left as it was), N(mean, cov) by the library's move.

test_that("intervals cover a jump no grid resolves", {
  # P(X1 + X2 > 0), X1 ~ N(0.3, 1), X2 ~ N(0, 2^2): pnorm(0.3 / sqrt(5)).
  # 40 seeds: a 99 % interval misses less than once; more than 3 misses has
  # probability below 1e-3.
  laws <- list(law_norm(0.3, 1), law_norm(0, 2))
  truth <- pnorm(0.3 / sqrt(5))
  ratio <- vapply(1:40, function(seed) {
    r <- qmc_expect(function(x) as.double(x[, 1] + x[, 2] > 0), laws, rtol = 3e-3, seed = seed)
    expect_true(r$converged)
    abs(r$value - truth) / r$error
  }, 0)
  expect_lte(sum(ratio > 1), 3)
  expect_lt(max(ratio), 3)
})

test_that("a singular integrand, the normal through its factor, and the seed", {
  truth <- gamma(1.2) / gamma(0.7) * -expm1(-1)  # E[sqrt(G) exp(-U)], G ~ Gamma(0.7)
  r <- qmc_expect(function(x) sqrt(x[, 1]) * exp(-x[, 2]), list(law_gamma(0.7), law_uniform()), rtol = 3e-4, seed = 4)
  expect_true(r$converged)
  expect_lt(abs(r$value - truth), 3 * r$error)
  expect_equal(r$evaluations, r$points * r$randomizations)
  expect_identical(r$error, qt(0.995, r$randomizations - 1) * r$standard_error)  # the 99 % interval
  m <- qmc_expect(function(x) x[, 1] * x[, 2], mean = c(1, 2), cov = matrix(c(4, 1.2, 1.2, 2), 2), rtol = 1e-3,
                  seed = 3)
  expect_lt(abs(m$value - 3.2), 3 * m$error)
  expect_error(qmc_expect(function(x) x[, 1], mean = c(0, 0), cov = matrix(1, 2, 2)), "not positive definite")
  set.seed(99)
  before <- runif(1)
  set.seed(99)
  a <- qmc_expect(function(x) abs(x[, 1] - 0.3) + x[, 2], list(law_beta(2, 5), law_norm()), seed = 11)
  expect_identical(runif(1), before)  # the caller's stream is untouched
  b <- qmc_expect(function(x) abs(x[, 1] - 0.3) + x[, 2], list(law_beta(2, 5), law_norm()), seed = 11,
                  cluster = lapply, batch_size = 100)
  expect_identical(a, b)
  expect_false(identical(a$value, qmc_expect(function(x) abs(x[, 1] - 0.3) + x[, 2], list(law_beta(2, 5), law_norm()),
                                             seed = 12)$value))
  expect_warning(r <- qmc_expect(function(x) as.double(x[, 1] > 0), law_norm(), rtol = 1e-9, max_evaluations = 2^14,
                                 seed = 1), "99 % interval's half width")
  expect_false(r$converged)
  expect_lte(r$evaluations, 2^14)
  expect_error(qmc_expect(function(x) x[, 1], law_norm(), randomizations = 1), "'randomizations'")
  expect_error(qmc_expect(function(x) suppressWarnings(log(x[, 1] - 0.5)), law_uniform(), seed = 1),
               "f returned NaN at node")
})
