# The grids: the same bits as C++ builds them (grids_bits.txt, written by
# tests/grids/dump_grids.cpp and copied here by tools/r-package.sh),
# exactness, the multivariate normal's refusals, and the tolerance loop.

model_laws <- function() list(law_beta(2, 5, -1, 4), law_gamma(0.7, 0, 2), law_norm(1, 2))

read_bits <- function() {
  lines <- readLines(test_path("data", "grids_bits.txt"))
  lines <- lines[!startsWith(lines, "#")]
  out <- list()
  i <- 1L
  while (i <= length(lines)) {
    h <- strsplit(lines[i], " ", fixed = TRUE)[[1L]]
    count <- as.integer(h[3L])
    rows <- strsplit(lines[i + seq_len(count)], " ", fixed = TRUE)
    out[[h[1L]]] <- matrix(as.numeric(unlist(rows)), nrow = count, byrow = TRUE)
    i <- i + 1L + count
  }
  out
}

test_that("the grids are the C++ bits", {
  want <- read_bits()
  got <- list(smolyak3 = sparse_grid(model_laws(), 3), anisotropic = sparse_grid(model_laws(), c(4, 2, 3)),
              product = product_grid(model_laws(), c(2, 3, 2)),
              mvnorm = mvnorm_grid(c(1, -2), matrix(c(4, 1.2, 1.2, 2), 2), level = 3))
  for (name in names(got)) {
    w <- want[[name]]
    d <- ncol(w) - 1L
    expect_identical(unname(got[[name]]$nodes), unname(w[, seq_len(d), drop = FALSE]), label = name)
    expect_identical(got[[name]]$weights, w[, d + 1L], label = name)
  }
})

test_that("a sparse grid is exact to total degree 2L - 1 and not beyond", {
  # Beta of exponents 0.5 and 30 (shapes 1.5 and 31), Gamma of shape 0.7, normal.
  laws <- list(law_beta(1.5, 31), law_gamma(0.7), law_norm())
  g <- sparse_grid(laws, 3)
  rising <- function(a, k) if (k == 0) 1 else prod(a + 0:(k - 1))
  moment <- list(function(k) rising(1.5, k) / rising(32.5, k), function(k) rising(0.7, k),
                 function(k) if (k %% 2) 0 else prod(seq_len(k)[seq_len(k) %% 2 == 1]))
  for (p in 0:5) for (q in 0:(5 - p)) for (r in 0:(5 - p - q)) {
    terms <- g$weights * g$nodes[, 1]^p * g$nodes[, 2]^q * g$nodes[, 3]^r
    expect_lte(abs(sum(terms) - moment[[1]](p) * moment[[2]](q) * moment[[3]](r)), 1e-13 * sum(abs(terms)),
               label = sprintf("exponents %d %d %d", p, q, r))
  }
  expect_gt(abs(sum(g$weights * g$nodes[, 1]^6) - moment[[1]](6)), 1e-9)
  # symmetric laws share the centre node
  s <- sparse_grid(list(law_norm(), law_uniform(-1, 1)), 3)
  expect_equal(sum(s$nodes[, 1] == 0 & s$nodes[, 2] == 0), 1L)
  expect_equal(nrow(sparse_grid(rep(list(law_norm()), 10), 3)$nodes), 221L)
})

test_that("nested sparse grids contain the level below and keep the degree", {
  laws <- list(law_norm(1, 2), law_uniform(-1, 1))
  prev <- NULL
  for (level in 1:4) {
    g <- sparse_grid(laws, level, rule = "nested")
    rows <- apply(g$nodes, 1, function(r) paste(sprintf("%a", r), collapse = " "))
    if (!is.null(prev)) expect_true(all(prev %in% rows))
    prev <- rows
    z <- (g$nodes[, 1] - 1) / 2
    u <- (g$nodes[, 2] + 1) / 2
    for (p in 0:(2 * level - 1)) for (q in 0:(2 * level - 1 - p)) {
      exact <- (if (p %% 2) 0 else prod(seq_len(p)[seq_len(p) %% 2 == 1])) / (q + 1)
      expect_equal(sum(g$weights * z^p * u^q), exact, tolerance = 1e-13, label = sprintf("L %d z^%d u^%d", level, p, q))
    }
  }
  expect_equal(nrow(sparse_grid(rep(list(law_norm()), 10), 3, rule = "nested")$nodes), 261L)
  expect_equal(grid_size(rep(list(law_norm()), 10), 3, kind = "nested")$rows, 261)
  expect_error(sparse_grid(list(law_norm()), 6, rule = "nested"), "nested level")
  expect_error(sparse_grid(list(law_gamma(2)), 9, rule = "nested"), "nested level")
})

test_that("a covariance that is not symmetric positive definite is refused", {
  expect_error(mvnorm_grid(c(0, 0), matrix(c(1, 0.5, 0.4, 1), 2), level = 2), "not symmetric")
  expect_error(mvnorm_grid(c(0, 0), matrix(c(1, 2, 2, 1), 2), level = 2), "not positive definite")
  expect_error(sparse_grid(list(law_norm()), 0), "whole number")
})

# (mean, cov, rank, refused without allow_singular): singular covariances
# and diag(1, t) on either side of the rank tolerance 2 eps max(diag).
singular_cases <- list(
  list(c(1, -2), matrix(c(1, 2, 2, 4), 2), 1, TRUE),
  list(c(0.5, 3, -1), matrix(c(1, 1, 2, 1, 2, 1, 2, 1, 5), 3), 2, TRUE),
  list(c(1, 7, -3), matrix(c(2, 0, 0.5, 0, 0, 0, 0.5, 0, 1), 3), 2, TRUE),
  list(c(4, -1), matrix(0, 2, 2), 0, TRUE),
  list(c(0, 1), diag(c(1, 2 * .Machine$double.eps)), 1, FALSE),
  list(c(0, 1), diag(c(1, 3e-16)), 2, FALSE),
  list(c(0, 1), diag(c(1, -2 * .Machine$double.eps)), 1, TRUE))

test_that("a singular covariance gives a grid of its rank with the law's mean and covariance", {
  for (cs in singular_cases) {
    mean <- cs[[1]]; cov <- cs[[2]]; d <- length(mean)
    tol <- d * .Machine$double.eps * max(diag(cov), 0)
    for (g in list(mvnorm_grid(mean, cov, level = 2, allow_singular = TRUE),
                   mvnorm_grid(mean, cov, n = 2, allow_singular = TRUE))) {
      expect_equal(ncol(g$nodes), d)
      expect_equal(nrow(g$nodes), length(g$weights))
      expect_lt(max(abs(colSums(g$weights * g$nodes) - mean)), 1e-14)
      centred <- sweep(g$nodes, 2, mean)
      expect_lte(max(abs(crossprod(centred, g$weights * centred) - cov)), tol + 1e-14)
    }
    if (cs[[4]]) {
      expect_error(mvnorm_grid(mean, cov, level = 2), "not positive definite")
    } else {
      expect_silent(mvnorm_grid(mean, cov, level = 2))
    }
  }
  g <- mvnorm_grid(c(1, -2), matrix(c(1, 2, 2, 4), 2), level = 4, allow_singular = TRUE)
  expect_equal(nrow(g$nodes), 4L)  # the 1-D rule of 4 nodes
  expect_lt(max(abs(g$nodes[, 2] + 2 - 2 * (g$nodes[, 1] - 1))), 4e-15)
})

test_that("allow_singular still refuses what is not positive semi-definite", {
  beyond <- 2 * .Machine$double.eps * (1 + .Machine$double.eps)
  for (cov in list(diag(c(1, -beyond)), matrix(c(0, 1, 1, 0), 2), matrix(c(1, 2, 2, 1), 2)))
    expect_error(mvnorm_grid(c(0, 0), cov, level = 2, allow_singular = TRUE), "not positive definite")
  expect_error(mvnorm_grid(c(0, 0), matrix(c(1, 0.5, 0.4, 1), 2), level = 2, allow_singular = TRUE),
               "not symmetric")
  expect_error(mvnorm_grid(c(0, 0), diag(2), level = c(2, 2), allow_singular = TRUE), "one level")
  expect_error(mvnorm_grid(c(0, 0), diag(2), level = 2, allow_singular = NA), "TRUE or FALSE")
})

test_that("a law is refused where it is made, naming the parameter and its value", {
  expect_error(law_uniform(2, 1), "law_uniform: 'max' must be greater than 'min', got min = 2, max = 1")
  expect_error(law_beta(1e-17, 1), "law_beta: 'shape1' .* got 1e-17")
  expect_error(law_chi2(1e-17), "law_chi2: 'df'")
  expect_error(law_uniform(1e308, Inf), "'max' must be one finite number")
  expect_error(law_beta(2, 3, 1e308, 1e308), "upper end")
  expect_true(inherits(law_beta(1e-16, 1), "veltrane_law"))
  expect_error(product_grid(list(law_uniform(), law_norm(0, 1e307)), c(2, 100)),
               "law 2 \\(law_norm, loc 0, scale 1e\\+307\\) has nodes beyond the double range at 100 nodes")
})

test_that("expect_grid reaches the tolerance or says why not", {
  for (opts in list(list(), list(rule = "gauss"), list(rule = "gauss", adaptive = FALSE))) {
    r <- do.call(expect_grid, c(list(function(x) 1 / (1 + x[, 1] + x[, 2]), list(law_uniform(), law_uniform()),
                                     rtol = 1e-10), opts))
    expect_true(r$converged)
    expect_identical(r$reason, "converged")
    expect_lt(abs(r$value - (3 * log(3) - 4 * log(2))), 1e-9)
    expect_true(r$f_min <= r$value && r$value <= r$f_max)
  }
  for (opts in list(list(rule = "gauss"), list(rule = "gauss", adaptive = FALSE))) {
    r <- do.call(expect_grid, c(list(function(x) exp(x[, 1] / 2 + x[, 2] / 4), list(law_norm(1, 2), law_gamma(2)),
                                     rtol = 1e-12), opts))
    expect_true(r$converged)
    expect_lt(abs(r$value - exp(1) / 0.5625), 1e-11)
  }
  # The normal's nested sequence (Genz-Keister) ends at 35 nodes, short of
  # rtol 1e-12: said so, and the error estimate covers the true error.
  expect_warning(r <- expect_grid(function(x) exp(x[, 1] / 2 + x[, 2] / 4), list(law_norm(1, 2), law_gamma(2)),
                                  rtol = 1e-12), "the rules have no further level")
  expect_identical(r$reason, "levels")
  expect_gt(r$error, abs(r$value - exp(1) / 0.5625))
  # A jump: with room for the uniform's last nested level (255 nodes) the
  # jump's tail beyond it is what no budget removes: the levels end the run.
  for (run in list(list(budget = 50, reason = "budget", says = "the budget of 50 evaluations ran out"),
                   list(budget = 2000, reason = "levels", says = "the rules have no further level"))) {
    expect_warning(r <- expect_grid(function(x) as.double(x[, 1] > 0.5), list(law_uniform(), law_norm()),
                                    rtol = 1e-12, max_evaluations = run$budget),
                   paste0("expect_grid: not converged: ", run$says))
    expect_false(r$converged)
    expect_identical(r$reason, run$reason)
    expect_lte(r$evaluations, run$budget)
  }
  # The Gauss sparse grids' negative weights take the indicator's estimate
  # out of [0, 1]; the warning says so beside the budget.
  expect_warning(r <- expect_grid(function(x) as.double(x[, 1] + x[, 2] > 0), list(law_norm(), law_norm()),
                                  rule = "gauss", adaptive = FALSE, max_evaluations = 20000),
                 "ran out .*; the estimate -0\\.55[0-9]* lies outside the range \\[0, 1\\] .*qmc_expect")
  expect_lt(r$value, 0)
  expect_gt(expect_grid_bytes(list(law_uniform(), law_norm()), max_evaluations = 2000),
            expect_grid_bytes(list(law_uniform(), law_norm()), max_evaluations = 50))
  expect_error(expect_grid(function(x) 1, law_norm()), "one double per row")
  expect_equal(expect_grid(function(x) rep(1L, nrow(x)), law_norm(), rule = "gauss", adaptive = FALSE)$value,
               1)  # integers are numbers
  expect_error(expect_grid(function(x) x[, 1], law_norm(), rule = "newton"), "should be one of")
  expect_error(expect_grid(function(x) x[, 1], list(law_norm(), law_norm()), dimension_weights = c(1, 2)),
               "for isotropic refinement")
  expect_error(expect_grid(function(x) x[, 1], law_norm(), max_evaluations = 0), "'max_evaluations'")
  expect_error(expect_grid(function(x) as.double(x[, 1] > 0.3), list(law_norm(), law_expon(1e-306)), rtol = 0,
                           rule = "gauss", adaptive = FALSE, max_evaluations = 1e6),
               "law 2 \\(law_expon, loc 0, scale 1e\\+306\\) has nodes beyond the double range")
})

test_that("expect_grid over N(mean, cov), singular or not", {
  cv <- matrix(c(4, 1.2, 1.2, 2), 2)
  r <- expect_grid(function(x) x[, 1] * x[, 2], mean = c(1, 2), cov = cv, rtol = 1e-12)
  expect_true(r$converged)
  expect_lt(abs(r$value - 3.2), 1e-12 * 3.2)
  r <- expect_grid(function(x) exp(x[, 1] + x[, 2]), mean = c(1, 2), cov = matrix(1, 2, 2), allow_singular = TRUE,
                   rtol = 1e-12, rule = "gauss", adaptive = FALSE)
  expect_true(r$converged)
  expect_lt(abs(r$value - exp(5)), 1e-11 * exp(5))
  r <- expect_grid(function(x) x[, 1] * x[, 2], mean = c(1, 2), cov = matrix(0, 2, 2), allow_singular = TRUE,
                   rule = "gauss", adaptive = FALSE)
  expect_true(r$converged)
  expect_identical(c(r$f_min, r$f_max), c(2, 2))
  expect_error(expect_grid(function(x) x[, 1], mean = c(0, 0), cov = matrix(1, 2, 2)), "not positive definite")
  expect_error(expect_grid(function(x) x[, 1], law_norm(), mean = 0, cov = matrix(1)), "give either")
})

test_that("f's condition reaches the caller as itself", {
  mine <- structure(class = c("my_error", "error", "condition"), list(message = "mine", call = NULL))
  expect_identical(tryCatch(expect_grid(function(x) stop(mine), law_norm()), my_error = function(e) e), mine)
  # an error in f is f's error, printed by no one but the caller
  expect_error(expect_grid(function(x) stop("inner"), law_norm()), "^inner$")
  expect_silent(r <- try(expect_grid(function(x) stop("inner"), law_norm()), silent = TRUE))
  expect_identical(conditionMessage(attr(r, "condition")), "inner")
  # an interrupt (SIGINT to this process, landing in f) arrives as one, and
  # f is not called again
  calls <- 0
  on_interrupt <- tryCatch(expect_grid(function(x) {
    calls <<- calls + 1
    tools::pskill(Sys.getpid(), tools::SIGINT)
    Sys.sleep(2)
    x[, 1]
  }, list(law_norm(), law_norm())), interrupt = function(e) "interrupted")
  expect_identical(on_interrupt, "interrupted")
  expect_equal(calls, 1)
})

test_that("grid_size is the build's row bound and what it allocates", {
  # (laws, level or n, kind): the bound a build allocates, nrow <= it
  # (merging only removes rows), and max_nodes on both sides of it.
  cases <- list(list(model_laws(), 3, "sparse"), list(model_laws(), c(4, 2, 3), "sparse"),
                list(model_laws(), c(2, 3, 2), "product"), list(rep(list(law_norm()), 5), 4, "sparse"),
                list(law_uniform(), 7, "sparse"), list(law_uniform(), 7, "product"),
                list(list(law_gamma(2), law_norm()), c(1, 6), "product"))
  for (case in cases) {
    laws <- case[[1]]; level <- case[[2]]; kind <- case[[3]]
    build <- if (kind == "sparse") sparse_grid else product_grid
    s <- grid_size(laws, level, kind)
    g <- build(laws, level)
    d <- ncol(g$nodes)
    label <- paste(kind, paste(level, collapse = " "))
    expect_lte(length(g$weights), s$rows, label = label)
    if (kind == "product") expect_equal(s$rows, length(g$weights), label = label)
    expect_equal(s$array_bytes, s$rows * (d + 1) * 8, label = label)
    expect_equal(s$bytes, s$array_bytes + s$work_bytes, label = label)
    expect_equal(s$work_bytes %% 8, 0, label = label)
    expect_identical(build(laws, level, max_nodes = s$rows), g, label = label)
    expect_error(build(laws, level, max_nodes = s$rows - 1),
                 sprintf("%s_grid: the grid has up to %.0f rows, %.1f MB (nodes, weights and workspace); max_nodes is %.0f",
                         kind, s$rows, s$bytes / 1e6, s$rows - 1), fixed = TRUE, label = label)
  }
  expect_equal(grid_size(rep(list(law_norm()), 3), c(2, 5, 7), "product")$rows, 70)
  expect_equal(grid_size(law_norm(), 9)$rows, 9)
})

test_that("sizes too large are refused at once, and by the default max_nodes before allocating", {
  expect_error(grid_size(rep(list(law_uniform()), 64), rep(c(11, 12), 32)), "2\\^32")
  expect_error(grid_size(rep(list(law_uniform()), 64), 100000, "product"), "2\\^32")
  expect_error(grid_size(model_laws(), 3, "smolyak"), "should be one of")
  expect_error(grid_size(model_laws(), 0), "whole number")
  expect_error(product_grid(rep(list(law_norm()), 9), 10),
               "product_grid: the grid has up to 1000000000 rows, 8[0-9]{4}\\.[0-9] MB .*max_nodes is 268435456")
  for (bad in list(0, -1, 2.5, NA, "a")) expect_error(sparse_grid(model_laws(), 2, max_nodes = bad), "max_nodes")
  expect_identical(sparse_grid(model_laws(), 2, max_nodes = NULL), sparse_grid(model_laws(), 2))
})
