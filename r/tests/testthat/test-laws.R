# The named laws against the mpmath references (tools/laws/gen_law_reference.py:
# exact moments and the Chebyshev algorithm, data/ref_laws.txt), R's
# d-function names of gauss.quad.prob against the table's laws, and the
# laws the user describes. Bounds as everywhere: nodes within 32 ulps,
# weights that are normal doubles within 8n ulps.

read_law_references <- function() {
  lines <- readLines(data_file("ref_laws.txt"))
  starts <- grep("^rule ", lines)
  ends <- grep("^end$", lines)
  lapply(seq_along(starts), function(i) {
    head <- strsplit(lines[starts[i]], " ", fixed = TRUE)[[1L]]
    fields <- head[-(1:2)]
    values <- fields[seq(2L, length(fields), 2L)]
    names(values) <- fields[seq(1L, length(fields), 2L)]
    body <- strsplit(lines[(starts[i] + 1L):(ends[i] - 1L)], " ", fixed = TRUE)
    list(law = head[2L], n = as.integer(values[["n"]]),
         parameters = lapply(as.list(values[names(values) != "n"]), as.numeric),
         nodes = as.numeric(vapply(body, `[`, "", 2L)), weights = as.numeric(vapply(body, `[`, "", 3L)),
         title = lines[starts[i]])
  })
}

# ulps with the reference 0 (a symmetric law's centre) measured in ulps of
# the largest node, as the references' generator and the other hosts do.
node_ulps <- function(a, r) {
  unit <- ifelse(r == 0, max(abs(r)), abs(r))
  max(abs(a - r) / 2^(floor(log2(unit)) - 52))
}

# The rules the library does not yet give within the bound
# (data/ref_laws_known_faults.txt): they must still fail until their line goes.
read_known_faults <- function() {
  lines <- readLines(data_file("ref_laws_known_faults.txt"))
  lines <- lines[!startsWith(lines, "#") & grepl(" | ", lines, fixed = TRUE)]
  sub(" \\| .*$", "", lines)
}

test_that("the named laws are within the bound of the references", {
  blocks <- read_law_references()
  known <- read_known_faults()
  expect_gt(length(blocks), 100L)
  largest <- tapply(vapply(blocks, `[[`, 0L, "n"), vapply(blocks, function(b) sub(" n [0-9]+$", "", b$title), ""),
                    max)
  for (b in blocks) {
    key <- sub(" n [0-9]+$", "", b$title)
    if (b$n > 50L && b$n != largest[[key]]) next
    if (b$title %in% known) {
      r <- tryCatch(do.call(gauss_law, c(list(b$n, b$law), b$parameters)), error = function(e) NULL)
      if (!is.null(r))
        expect_false(node_ulps(r$nodes, b$nodes) <= 32 && worst_ulps(r$weights, b$weights) <= 8 * b$n,
                     label = paste("a known fault passes now:", b$title))
      next
    }
    r <- do.call(gauss_law, c(list(b$n, b$law), b$parameters))
    expect_length(r$nodes, b$n)
    expect_lte(node_ulps(r$nodes, b$nodes), 32, label = b$title)
    expect_lte(worst_ulps(r$weights, b$weights), 8 * b$n, label = b$title)
  }
})

test_that("gauss.quad.prob's R names give the table's laws, bit for bit", {
  same <- function(a, b) expect_identical(a, b)
  same(gauss.quad.prob(12, "lnorm", sdlog = 0.5), gauss_law(12, "lognorm", s = 0.5))
  same(gauss.quad.prob(12, "lnorm", meanlog = 0, sdlog = 0.25), gauss_law(12, "lognorm", s = 0.25, scale = 1))
  same(gauss.quad.prob(7, "t", df = 30), gauss_law(7, "t", df = 30))
  same(gauss.quad.prob(9, "logis", location = 2, scale = 0.5), gauss_law(9, "logistic", loc = 2, scale = 0.5))
  same(gauss.quad.prob(9, "weibull", shape = 1.5, scale = 2), gauss_law(9, "weibull_min", c = 1.5, scale = 2))
  same(gauss.quad.prob(8, "truncnorm", a = -1, b = 2), gauss_law(8, "truncnorm", a = -1, b = 2))
  same(gauss.quad.prob(8, "truncnorm", a = 1, b = Inf, mean = 1, sd = 2),
       gauss_law(8, "truncnorm", a = 0, b = Inf, loc = 1, scale = 2))
  same(gauss.quad.prob(6, "laplace", mu = 1, sigma = 3), gauss_law(6, "laplace", loc = 1, scale = 3))
  same(gauss.quad.prob(6, "gumbel"), gauss_law(6, "gumbel_r"))
  same(gauss.quad.prob(5, "invgamma", shape = 30.5, rate = 0.5), gauss_law(5, "invgamma", a = 30.5, scale = 2))
  same(gauss.quad.prob(6, "hnorm", sigma = 2), gauss_law(6, "halfnorm", scale = 2))
  same(gauss.quad.prob(6, "rayleigh"), gauss_law(6, "rayleigh"))
  # statmod's abbreviations keep their meaning: "g" is still the gamma law.
  same(gauss.quad.prob(4, "g", alpha = 2), gauss.quad.prob(4, "gamma", alpha = 2))
})

test_that("refusals name the law, the argument and its value", {
  expect_error(gauss_law(16, "t", df = 30), "gauss_law: n = 16: .*\\(df \\+ 1\\)/2; the largest n here is 15")
  expect_error(gauss_law(5, "truncnorm", a = 2, b = 1), "gauss_law: 'b' = 1: ")
  expect_error(gauss_law(5, "truncnorm", a = 2), "needs 'b'")
  expect_error(gauss_law(5, "truncnorm", a = 2, b = 3, c = 1), "has no parameter 'c'")
  expect_error(gauss_law(5, "cauchy"), "unknown law \"cauchy\"")
  expect_error(gauss.quad.prob(5, "lnorm", sdlog = -1), "gauss.quad.prob: 'sdlog' = -1: ")
  expect_error(gauss.quad.prob(5, "weibull", shape = 2, scale = 0), "'scale' = 0: ")
  expect_error(gauss.quad.prob(5, "weibull"), "needs 'shape'")
  expect_error(gauss.quad.prob(5, "lnorm", foo = 1), "has no argument 'foo'")
  expect_error(gauss.quad.prob(5, "normal", sdlog = 1), "arguments beyond 'beta'")
  expect_error(gauss.quad.prob(20, "invgamma", shape = 30.5), "n = 20: .*the largest n here is 15")
})

test_that("the laws the user describes", {
  # From recurrence coefficients: the standard normal's are alpha = 0, beta_k = k.
  r <- gauss_recurrence(rep(0, 6), c(1, 1:5))
  h <- gauss.quad.prob(6, "normal")
  expect_lte(max(abs(r$nodes - h$nodes)), 4 * .Machine$double.eps * max(abs(h$nodes)))
  expect_lte(max(abs(r$weights / h$weights - 1)), 1e-14)
  expect_error(gauss_recurrence(c(0, 0, 0), c(1, 2, -1)), "beta\\[3\\] = -1: ")
  expect_error(gauss_recurrence(c(0, NaN), c(1, 1)), "alpha\\[2\\] = NaN: ")
  # A discrete law: exact moments to degree 2n - 1; all its points give the law.
  x <- c(0.5, 1.25, 2, 3.5, 7, 11)
  p <- c(1, 2, 3, 2, 0.5, 0.25)
  d <- gauss_discrete(x, p, 3)
  for (k in 0:5) expect_equal(sum(d$weights * d$nodes^k), sum(p * x^k) / sum(p), tolerance = 1e-14)
  expect_identical(gauss_discrete(c(3, 1, 2, 1))$nodes, c(1, 2, 3))
  expect_error(gauss_discrete(c(1, 2, 2), n = 3), "n = 3: .*\\(2\\)")
  expect_error(gauss_discrete(c(1, 2), c(1, -1)), "probs\\[2\\] = -1: ")
  # A mixture of two normals: its moments to degree 2n - 1.
  m <- gauss_mixture(list(gauss_law(10, "norm", loc = -1), gauss_law(10, "norm", loc = 2, scale = 0.5)), c(0.3, 0.7), 5)
  expect_equal(sum(m$weights * m$nodes), 0.3 * -1 + 0.7 * 2, tolerance = 1e-14)
  expect_equal(sum(m$weights * m$nodes^2), 0.3 * 2 + 0.7 * 4.25, tolerance = 1e-14)
  expect_error(gauss_mixture(list(h, h), c(0.5, -0.5), 2), "component 2")
})
