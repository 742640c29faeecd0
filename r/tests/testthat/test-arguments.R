# Bad arguments are R errors naming the argument as the user wrote it, with
# the library's reason where the library refused it; after each the session
# goes on computing. No call reaches the library's guard: the by-value
# interface refuses what the guard would stop on, and unresolved rules are
# R errors too.

alive <- function() expect_identical(gauss_jacobi(1)$nodes, 0.5)

test_that("bad arguments are refused with the argument named", {
  bad <- list(
    list(quote(gauss_jacobi(-1)), "'n'"),
    list(quote(gauss_jacobi(2.5)), "'n'"),
    list(quote(gauss_jacobi(NA)), "'n'"),
    list(quote(gauss_jacobi("3")), "'n'"),
    list(quote(gauss_jacobi(c(2, 3))), "'n'"),
    list(quote(gauss_jacobi(Inf)), "'n'"),
    list(quote(gauss_jacobi(veltrane_limits()$max_large_count + 1)), "'n' = 100000001: count is above the limit"),
    list(quote(gauss_laguerre(veltrane_limits()$max_count + 1, method = "pinned")),
         "'n' = 100001: count is above the limit of 100000000 nodes \\(100000 for the pinned method\\)"),
    list(quote(gauss_jacobi(3, method = "slow")), "'method' must be one of"),
    list(quote(gauss_hermite(3, method = NA)), "'method' must be one of"),
    list(quote(gauss_laguerre(3, log_weights = NA)), "'log_weights' must be TRUE or FALSE"),
    list(quote(gauss_radau_jacobi(3, -1, log_weights = TRUE)), "'alpha'"),
    list(quote(gauss_jacobi(3, -1)), "'alpha' = -1: exponent is not a finite number above -1"),
    list(quote(gauss_jacobi(3, 0, -2)), "'beta' = -2: exponent is not a finite number above -1"),
    list(quote(gauss_jacobi(3, c(0, -1))), "'alpha'"),
    list(quote(gauss_jacobi(3, NaN)), "'alpha' = NaN: exponent is not a finite"),
    list(quote(gauss_jacobi(3, Inf)), "'alpha' = Inf: exponent is not a finite"),
    list(quote(gauss_jacobi(3, "1")), "'alpha' must be one number"),
    list(quote(gauss_jacobi(3, numeric(0))), "'alpha'"),
    list(quote(gauss_radau_jacobi(3, -1)), "'alpha'"),
    list(quote(gauss_lobatto_jacobi(3, 0.5, -1.5)), "'beta'"),
    list(quote(gauss_laguerre(3, -Inf)), "'alpha'"),
    list(quote(gauss_hermite(3, -1)), "'alpha'"),
    list(quote(gauss_hermite(3, -1 + 2^-53)), "'alpha' = -0.99999999999999989: must be greater than -1, and so must the rule's exponent \\(alpha - 1\\)/2, which rounds to -1"),
    list(quote(gauss.quad(3, "gauss")), "'kind'"),
    list(quote(gauss.quad(3, "chebyshev")), "'kind'"),
    list(quote(gauss.quad(3, "jacobi", alpha = -1)), "'alpha'"),
    list(quote(gauss.quad(3, "jacobi", beta = NA)), "'beta'"),
    list(quote(gauss.quad(3, "laguerre", alpha = "a")), "'alpha'"),
    list(quote(gauss.quad(-2)), "'n'"),
    list(quote(gauss.quad.prob(3, "poisson")), "'dist'"),
    list(quote(gauss.quad.prob(3, l = 1, u = 1)), "'u' must be greater than 'l'"),
    list(quote(gauss.quad.prob(3, l = -Inf)), "'l'"),
    list(quote(gauss.quad.prob(3, "normal", sigma = 0)), "'sigma'"),
    list(quote(gauss.quad.prob(3, "normal", mu = NA)), "'mu'"),
    list(quote(gauss.quad.prob(3, "beta", alpha = 0)), "'alpha'"),
    list(quote(gauss.quad.prob(3, "beta", alpha = 1e-17)), "'alpha'"),
    list(quote(gauss.quad.prob(3, "beta", beta = -1)), "'beta'"),
    list(quote(gauss.quad.prob(3, "gamma", alpha = -0.5)), "'alpha'"),
    list(quote(gauss.quad.prob(3, "gamma", beta = 0)), "'beta'"),
    list(quote(veltrane::expect(sin, list(nodes = 1:2, weights = 1))), "'rule'"),
    list(quote(veltrane::expect(function(x) 1, gauss_jacobi(3))), "'f'"))
  for (case in bad) {
    expect_error(eval(case[[1]]), case[[2]], label = deparse(case[[1]]))
    alive()
  }
})

test_that("arguments a chosen kind or law does not use are not checked", {
  expect_silent(gauss.quad(3, "legendre", alpha = NA, beta = "b"))
  expect_silent(gauss.quad(3, "laguerre", beta = "b"))
  expect_silent(gauss.quad.prob(3, "normal", alpha = -5, l = NA, u = "u"))
  expect_silent(gauss.quad.prob(3, "gamma", mu = "m", sigma = -1))
})

test_that("exponents the library's guard would stop on come back as statuses", {
  # The native routine returns the interface's status and the position of
  # the argument; the session goes on.
  rule <- veltrane:::C_rule
  expect_identical(.Call(rule, 0L, 3, -1, 0, 0L, FALSE), c(2L, 2L))
  expect_identical(.Call(rule, 2L, 3, 0, -2.5, 0L, FALSE), c(2L, 3L))
  # alpha passes; (alpha - 1)/2 = -1 is what the interface refuses.
  expect_identical(.Call(rule, 4L, 3, -1 + 2^-53, 0, 0L, FALSE), c(105L, 2L))
  alive()
  expect_error(gauss_lobatto_jacobi(3, 0, -2.5), "'beta' = -2.5")
  alive()
})

test_that("a refusal names the arguments as the user wrote them", {
  # statmod's alpha is the library's beta (the exponent of 1 - x is that of
  # 1 - t); the message must say the user's names.
  cases <- list(
    list(quote(gauss.quad(3, "jacobi", alpha = 1e300)), "(n = 3, alpha = 1e+300, beta = 0)"),
    list(quote(gauss.quad(3, "jacobi", beta = 1e300)), "(n = 3, alpha = 0, beta = 1e+300)"),
    list(quote(gauss.quad(3, "jacobi", alpha = 1e300, beta = 2)), "(n = 3, alpha = 1e+300, beta = 2)"),
    list(quote(gauss.quad(3, "jacobi", alpha = 1, beta = -1)), "'beta' = -1:"),
    list(quote(gauss.quad(3, "jacobi", alpha = -1, beta = 1)), "'alpha' = -1:"),
    list(quote(gauss.quad(3, "laguerre", alpha = 1e300)), "(n = 3, alpha = 1e+300)"),
    list(quote(gauss.quad.prob(3, "beta", alpha = 1e300)), "(n = 3, alpha = 1e+300, beta = 1)"),
    list(quote(gauss.quad.prob(3, "beta", beta = 1e300)), "(n = 3, alpha = 1, beta = 1e+300)"),
    list(quote(gauss.quad.prob(3, "beta", alpha = 2, beta = 0)), "'beta' = 0: must be greater than 0"),
    list(quote(gauss.quad.prob(3, "normal", sigma = "1")), "'sigma' must be one number"),
    list(quote(gauss.quad.prob(3, "uniform", l = 2)), "'u' must be greater than 'l'"),
    list(quote(gauss_jacobi(3, 0, 1e300)), "(n = 3, alpha = 0, beta = 1e+300)"),
    list(quote(gauss_laguerre(3, c(1, 1e300))), "(n = 3, alpha = 1e+300)"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, label = deparse(case[[1]]))
    alive()
  }
})

test_that("an unresolved rule is an R error with the library's phrase", {
  text <- veltrane_limits()$unresolved_text
  expect_error(gauss_jacobi(10, 1e20), text, fixed = TRUE)
  alive()
  expect_error(gauss_laguerre(10, 1e22), text, fixed = TRUE)
  alive()
  expect_error(gauss.quad.prob(10, "gamma", alpha = 1e22), text, fixed = TRUE)
  alive()
})

test_that("the limits are the header's", {
  header <- readLines(data_file("veltrane.h"))
  define <- function(name) {
    line <- grep(paste0("^#define ", name, " "), header, value = TRUE)
    expect_length(line, 1)
    sub(paste0("^#define ", name, " +"), "", line)
  }
  limits <- veltrane_limits()
  expect_identical(limits$weight_sum_bound, as.numeric(define("VELTRANE_WEIGHT_SUM_BOUND")))
  expect_identical(limits$unresolved_text, gsub('^"|"$', "", define("VELTRANE_UNRESOLVED_TEXT")))
  expect_identical(limits$max_count, as.integer(define("VELTRANE_MAX_COUNT")))
  expect_identical(limits$max_large_count, as.integer(define("VELTRANE_MAX_LARGE_COUNT")))
  expect_identical(limits$fast_from, as.integer(define("VELTRANE_FAST_FROM")))
  expect_silent(gauss_jacobi(limits$max_count * 0 + 2))
})
