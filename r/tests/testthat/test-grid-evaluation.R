# expect_grid's evaluation of f: a cluster's batches give the serial run's
# bits (a PSOCK cluster of two, a forked lapply, a function that evaluates
# the batches in reverse order), progress reports, and a value that is not
# finite stops with its node.

evaluation_laws <- function() list(law_beta(2, 5), law_gamma(0.7, scale = 2), law_norm(1, 2))
evaluation_f <- function(x) exp(-x[, 1] * x[, 2]) * cos(x[, 3]) + sqrt(abs(x[, 3]))

test_that("a cluster's result is the serial run's, bit for bit", {
  serial <- suppressWarnings(expect_grid(evaluation_f, evaluation_laws(), rtol = 1e-9, max_evaluations = 3000))
  backwards <- function(X, FUN) rev(lapply(rev(X), FUN))  # done last to first, returned in order
  cl <- parallel::makePSOCKcluster(2)
  on.exit(parallel::stopCluster(cl))
  runs <- list(psock = list(cl, NULL), psock_rows = list(cl, 7), lapply = list(lapply, 1), backwards = list(backwards, 50),
               forked = list(function(X, FUN) parallel::mclapply(X, FUN, mc.cores = 2), 300))
  for (name in names(runs)) {
    r <- suppressWarnings(expect_grid(evaluation_f, evaluation_laws(), rtol = 1e-9, max_evaluations = 3000,
                                      cluster = runs[[name]][[1]], batch_size = runs[[name]][[2]]))
    expect_identical(r, serial, label = name)
  }
  expect_error(expect_grid(evaluation_f, evaluation_laws(), cluster = "two"), "'cluster' must be a 'parallel' cluster")
  expect_error(expect_grid(evaluation_f, evaluation_laws(), cluster = lapply, batch_size = 0), "'batch_size'")
  expect_error(expect_grid(evaluation_f, evaluation_laws(), cluster = function(X, FUN) X[-1]),
               "one result per batch")
  expect_error(expect_grid(function(x) x[-1, 1], evaluation_laws(), cluster = lapply, batch_size = 3),
               "one double per row of its matrix: 1 rows, got double of length 0")
})

test_that("a value that is not finite stops at once, naming the node", {
  calls <- 0
  f <- function(x) {
    calls <<- calls + 1
    ifelse(x[, 1] < -1.5, NaN, x[, 1]^4)
  }
  e <- tryCatch(expect_grid(f, list(law_norm(), law_norm()), rule = "gauss", adaptive = FALSE),
                veltrane_nonfinite = function(e) e)
  expect_s3_class(e, "veltrane_nonfinite")
  expect_equal(calls, 3)  # levels 1 and 2 have no node below -1.5
  expect_match(conditionMessage(e), "^expect_grid: f returned NaN at node [0-9]+, x = c\\(-1\\.7")
  expect_lt(e$node[1], -1.5)
  expect_error(expect_grid(function(x) 1 / (x[, 1] - x[, 1]), law_uniform()), "f returned Inf at node 1")
})

test_that("progress = TRUE reports each step on stderr", {
  out <- capture.output(r <- expect_grid(function(x) exp(x[, 1]), law_norm(), rtol = 1e-12, rule = "gauss",
                                         adaptive = FALSE, progress = TRUE), type = "message")
  steps <- strsplit(paste(out, collapse = "\n"), "\r", fixed = TRUE)[[1]][-1]
  expect_length(steps, r$steps)
  expect_match(steps[1], "^  \\| {30}\\|   0% expect_grid: level 1, 1 evaluations, estimate 1, error -")
  last <- sprintf("expect_grid: level %d, %.0f evaluations, estimate %s, error %s", r$level, r$evaluations,
                  format(r$value, digits = 12), format(r$error, digits = 2))
  expect_match(steps[r$steps], last, fixed = TRUE)
  out <- capture.output(suppressWarnings(jump <- expect_grid(function(x) as.double(x[, 1] > 0),
                                                             list(law_norm(), law_norm()), max_evaluations = 200,
                                                             progress = TRUE)), type = "message")
  expect_match(paste(out, collapse = ""), "\\|={10,}")  # the bar fills as the budget is spent
  expect_error(expect_grid(function(x) x[, 1], law_norm(), progress = NA), "'progress' must be TRUE, FALSE or a function")
  seen <- list()
  watch <- function(level, evaluations, estimate, error) {
    seen[[length(seen) + 1]] <<- c(level, evaluations, estimate, error)
    length(seen) < 4
  }
  expect_warning(r <- expect_grid(function(x) exp(x[, 1]), list(law_norm(), law_norm()), rtol = 1e-12,
                                  progress = watch), "the progress function returned FALSE after")
  expect_identical(list(r$reason, r$converged, r$steps), list("stopped", FALSE, 4L))
  expect_identical(seen[[4]], c(r$level, r$evaluations, r$value, r$error))
  expect_true(expect_grid(function(x) exp(x[, 1]), law_norm(), rtol = 1e-12, rule = "gauss", adaptive = FALSE,
                          progress = function(...) NULL)$converged)
  expect_silent(expect_grid(function(x) x[, 1]^2, law_norm(), rule = "gauss", adaptive = FALSE))
})

test_that("laws are refused naming the law, the parameter as written and its value", {
  cases <- list(list(quote(law_norm(0, -1)), "law_norm: 'sd' must be greater than 0, got -1"),
                list(quote(law_norm(NaN)), "law_norm: 'mean' must be one finite number, got NaN"),
                list(quote(law_expon(0)), "law_expon: 'rate' must be greater than 0, got 0"),
                list(quote(law_expon(1e-320)), "law_expon: 'rate' must be at least"),
                list(quote(law_gamma(2, scale = Inf)), "law_gamma: 'scale' must be one finite number, got Inf"),
                list(quote(law_beta(-1, 2)), "law_beta: 'shape1' must be greater than 0, got -1"),
                list(quote(law_beta(2, c(1, 2))), "law_beta: 'shape2' must be one finite number, got numeric of length 2"),
                list(quote(law_uniform(-1e308, 1e308)), "law_uniform: max - min must be finite"),
                list(quote(law_chi2("3")), "law_chi2: 'df' must be one finite number, got 3"))
  for (case in cases) expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, label = deparse(case[[1]]))
})
