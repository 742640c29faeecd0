# Exactness: every rule integrates the monomials up to its degree (2n - 1
# for Gauss rules, 2n for Radau, 2n + 1 for Lobatto) to rounding. The
# moments come from closed forms; the error is measured against the same
# sum taken over |x|^k, so that moments which vanish by symmetry are held
# to the rounding of their terms.

exact_to <- function(rule, degree, moment, label) {
  for (k in 0:degree) {
    terms <- rule$weights * rule$nodes^k
    err <- abs(sum(terms) - moment(k))
    expect_lte(err, 1e-12 * sum(abs(terms)), label = sprintf("%s, degree %d", label, k))
  }
}

rising <- function(a, k) if (k == 0) 1 else prod(a + 0:(k - 1))
even_only <- function(k, v) if (k %% 2 == 1) 0 else v

test_that("the drop-ins are exact to degree 2n - 1", {
  for (n in c(1, 4, 7)) {
    d <- 2 * n - 1
    exact_to(gauss.quad(n, "legendre"), d, function(k) even_only(k, 2 / (k + 1)), paste("legendre", n))
    exact_to(gauss.quad(n, "chebyshev1"), d, function(k) even_only(k, beta((k + 1) / 2, 1 / 2)),
             paste("chebyshev1", n))
    exact_to(gauss.quad(n, "chebyshev2"), d, function(k) even_only(k, beta((k + 1) / 2, 3 / 2)),
             paste("chebyshev2", n))
    exact_to(gauss.quad(n, "hermite"), d, function(k) even_only(k, gamma((k + 1) / 2)), paste("hermite", n))
    exact_to(gauss.quad(n, "laguerre", alpha = 1.5), d, function(k) gamma(2.5 + k), paste("laguerre", n))
    exact_to(gauss.quad(n, "jacobi", alpha = 2, beta = 2), d, function(k) even_only(k, beta((k + 1) / 2, 3)),
             paste("jacobi symmetric", n))
    # (1 - x)^a (1 + x)^b: in t = (1 + x)/2 the Beta(b + 1, a + 1) law
    # times the mass 2^(a + b + 1) B(a + 1, b + 1); the monomials of t are
    # polynomials of the same degree in x.
    a <- 0.5; b <- 3
    r <- gauss.quad(n, "jacobi", alpha = a, beta = b)
    exact_to(list(nodes = (r$nodes + 1) / 2, weights = r$weights), d,
             function(k) 2^(a + b + 1) * beta(a + 1, b + 1) * rising(b + 1, k) / rising(a + b + 2, k),
             paste("jacobi", n))
    exact_to(gauss.quad.prob(n, "uniform", l = -2, u = 3), d, function(k) (3^(k + 1) - (-2)^(k + 1)) / (5 * (k + 1)),
             paste("uniform", n))
    exact_to(gauss.quad.prob(n, "normal", sigma = 1.5), d,
             function(k) even_only(k, 1.5^k * prod(seq(1, max(k - 1, 1), by = 2))), paste("normal", n))
    exact_to(gauss.quad.prob(n, "beta", alpha = 2.5, beta = 0.5), d, function(k) rising(2.5, k) / rising(3, k),
             paste("beta", n))
    exact_to(gauss.quad.prob(n, "gamma", alpha = 0.7, beta = 3), d, function(k) 3^k * rising(0.7, k),
             paste("gamma", n))
  }
})

test_that("the library's rules are exact to their degrees", {
  beta_moment <- function(a, b) function(k) rising(a + 1, k) / rising(a + b + 2, k)
  for (n in c(0, 1, 3, 6)) {
    for (ab in list(c(0, 0), c(1, 2), c(-0.5, 0.25))) {
      m <- beta_moment(ab[1], ab[2])
      label <- paste(n, ab[1], ab[2])
      if (n > 0) exact_to(gauss_jacobi(n, ab[1], ab[2]), 2 * n - 1, m, paste("jacobi", label))
      exact_to(gauss_radau_jacobi(n, ab[1], ab[2]), 2 * n, m, paste("radau", label))
      exact_to(gauss_lobatto_jacobi(n, ab[1], ab[2]), 2 * n + 1, m, paste("lobatto", label))
    }
    if (n > 0) {
      exact_to(gauss_laguerre(n, 0.5), 2 * n - 1, function(k) rising(1.5, k), paste("laguerre", n))
      exact_to(gauss_hermite(n, 1), 2 * n - 1, function(k) even_only(k, rising(1, k / 2)), paste("hermite", n))
      exact_to(gauss_hermite(n + 1, 0), 2 * n + 1, function(k) even_only(k, rising(0.5, k / 2)),
               paste("hermite", n + 1))
    }
  }
})

test_that("vector exponents give one rule per element, as the scalar calls do", {
  rules <- gauss_jacobi(5, alpha = c(0, 1, 2), beta = 0.5)
  expect_length(rules, 3)
  expect_identical(rules[[2]], gauss_jacobi(5, 1, 0.5))
  expect_identical(gauss_laguerre(3, c(0, 4))[[2]], gauss_laguerre(3, 4))
  expect_identical(gauss_hermite(4, c(0, 1))[[1]], gauss_hermite(4))
  expect_identical(gauss_lobatto_jacobi(2, 0, c(1, 3))[[2]], gauss_lobatto_jacobi(2, 0, 3))
  expect_equal(expect(function(t) t, gauss_laguerre(10, alpha = c(0.5, 1))), c(1.5, 2), tolerance = 1e-14)
  expect_equal(expect(function(t) t^3, gauss_jacobi(2, 1, 2)), 2 * 3 * 4 / (5 * 6 * 7), tolerance = 1e-14)
  expect_equal(expect("sqrt", gauss_radau_jacobi(0)), 0)
})
