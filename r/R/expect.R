# The expectation of f under the rule's measure: sum(weights * f(nodes)).

expect <- function(f, rule) {
  f <- match.fun(f)
  if (is.list(rule) && !is.null(rule$nodes)) return(expect_one(f, rule))
  if (!is.list(rule) || length(rule) == 0L || !all(vapply(rule, is_rule, NA)))
    stop("'rule' must be a list with 'nodes' and 'weights', or a list of such rules", call. = FALSE)
  vapply(rule, function(r) expect_one(f, r), 0)
}

is_rule <- function(r) {
  is.list(r) && is.numeric(r$nodes) && is.numeric(r$weights) && length(r$nodes) == length(r$weights)
}

expect_one <- function(f, rule) {
  if (!is_rule(rule))
    stop("'rule' must be a list with numeric 'nodes' and 'weights' of one length", call. = FALSE)
  y <- f(rule$nodes)
  if (!is.numeric(y) || length(y) != length(rule$nodes))
    stop("'f' must return one number per node", call. = FALSE)
  sum(rule$weights * y)
}
