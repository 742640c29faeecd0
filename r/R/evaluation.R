# How the expectations call the user's f: the batches a cluster evaluates,
# the checks on what f returns, and the progress report.
#
# The library hands the host every node of a step at once (one level of a
# grid) and forms the sum itself, in the grid's node order, after all the
# values are in. So a cluster may evaluate the step's rows in any order:
# grid_evaluator cuts the N x d node matrix into consecutive batches of
# rows, has them evaluated (parallel::parLapply on a 'parallel' cluster, or
# cluster(batches, f) for any lapply-like function: parallel::mclapply,
# future.apply::future_lapply, ...) and puts batch j's values in its own
# rows. The values, and so every sum, are the serial run's whenever f's
# value for a row depends on that row alone (R's arithmetic and its
# elementary functions are so). The package starts no process: the
# cluster is the caller's.
#
# Every value must be finite: a NaN or an infinity stops the run at once,
# with the node that gave it.

# Without batch_size a step goes out in at most 64 batches of
# ceiling(N / 64) rows, so that up to 64 workers get work at every level.
grid_batches_per_step <- 64

grid_cluster <- function(cluster, caller) {
  if (is.null(cluster)) return(NULL)
  if (inherits(cluster, "cluster")) return(function(batches, f) parallel::parLapply(cluster, batches, f))
  if (is.function(cluster)) return(cluster)
  stop(sprintf("%s: 'cluster' must be a 'parallel' cluster (parallel::makePSOCKcluster()) or an lapply-like function, not %s",
               caller, class(cluster)[1L]), call. = FALSE)
}

grid_batch_size <- function(v, caller) {
  if (is.null(v)) return(NULL)
  if (!is.numeric(v) || length(v) != 1L || !is.finite(v) || v != floor(v) || v < 1)
    stop(sprintf("%s: 'batch_size' must be one whole number of 1 or more, got %s", caller, format(v)), call. = FALSE)
  v
}

# f's return for n rows as n doubles (integers are numbers too).
grid_values <- function(y, n, caller) {
  if (is.integer(y) || is.logical(y)) y <- as.double(y)
  if (!is.double(y) || length(y) != n)
    stop(sprintf("%s: 'f' must return one double per row of its matrix: %d rows, got %s of length %d", caller, n,
                 typeof(y), length(y)), call. = FALSE)
  as.vector(y)
}

# function(x, offset) giving f's values at the rows of x, batched through
# the cluster if there is one; offset places the rows in the whole run for
# the message on a value that is not finite. Its 'evaluations' counts rows.
grid_evaluator <- function(f, cluster, batch_size, caller) {
  apply_batches <- grid_cluster(cluster, caller)
  batch_size <- grid_batch_size(batch_size, caller)
  self <- new.env(parent = emptyenv())
  self$evaluations <- 0
  self$call <- function(x, offset = 0) {
    n <- nrow(x)
    if (is.null(apply_batches)) {
      y <- grid_values(f(x), n, caller)
    } else {
      b <- if (is.null(batch_size)) max(1, ceiling(n / grid_batches_per_step)) else batch_size
      starts <- seq.int(1L, n, by = b)
      batches <- lapply(starts, function(s) x[s:min(n, s + b - 1), , drop = FALSE])
      parts <- apply_batches(batches, f)
      if (!is.list(parts) || length(parts) != length(batches))
        stop(sprintf("%s: the cluster must return one result per batch: %d batches, got %d", caller,
                     length(batches), length(parts)), call. = FALSE)
      y <- unlist(lapply(seq_along(parts), function(j) grid_values(parts[[j]], nrow(batches[[j]]), caller)),
                  use.names = FALSE)
    }
    bad <- which(!is.finite(y))
    if (length(bad)) {
      i <- bad[1L]
      stop(structure(class = c("veltrane_nonfinite", "error", "condition"),
                     list(message = sprintf("%s: f returned %s at node %d, x = c(%s) (of %d nodes in this step); every value must be finite",
                                            caller, format(y[i]), offset + i,
                                            paste(format(x[i, ], digits = 17), collapse = ", "), n),
                          call = NULL, node = x[i, ], index = offset + i, value = y[i])))
    }
    self$evaluations <- self$evaluations + n
    y
  }
  self
}

# A progress report after each step, on stderr, redrawn in place: a text
# bar in the manner of utils::txtProgressBar(style = 3) at position of
# total (the evaluations spent of the budget), then the step's level, the
# evaluations so far, the estimate and its error. (txtProgressBar itself
# redraws only when its percentage moves, which would leave the text of a
# step that spends few evaluations unerased.)
grid_progress <- function(enabled, total, caller) {
  self <- new.env(parent = emptyenv())
  self$step <- function(level, evaluations, estimate, error, position = level) invisible(NULL)
  self$close <- function() invisible(NULL)
  if (!isTRUE(enabled)) return(self)
  width <- 30L
  shown <- 0L
  self$step <- function(level, evaluations, estimate, error, position = level) {
    done <- min(1, position / max(1, total))
    n <- as.integer(round(width * done))
    text <- sprintf("\r  |%s%s| %3d%% %s: level %d, %.0f evaluations, estimate %s, error %s", strrep("=", n),
                    strrep(" ", width - n), as.integer(round(100 * done)), caller, level, evaluations,
                    if (is.null(estimate)) "-" else format(estimate, digits = 12),
                    if (is.null(error) || !is.finite(error)) "-" else format(error, digits = 2))
    cat(formatC(text, width = -max(shown, nchar(text))), file = stderr())  # blanks over a longer last line
    shown <<- nchar(text)
    invisible(NULL)
  }
  self$close <- function() if (shown > 0L) cat("\n", file = stderr())
  self
}
