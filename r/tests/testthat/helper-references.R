# Reading the 40-digit reference rules (tools/gen_reference.py, copied here
# by tools/r-package.sh) and measuring errors in units in the last place.

data_file <- function(name) test_path("data", name)

# The rule of a "rule <kind> n <n> alpha <hex> beta <hex>" block: nodes
# (the t column for Jacobi), weights, the fixed-node weights, and the
# 1-based positions of the nodes (large rules keep a subset of nodes).
read_reference <- function(file, kind, n, alpha, beta = 0) {
  lines <- readLines(data_file(file))
  header <- sprintf("rule %s n %d alpha %s beta %s", kind, n, hex(alpha), hex(beta))
  start <- match(header, lines)
  if (is.na(start)) stop("no reference block: ", header)
  end <- start + match("end", lines[-seq_len(start)])
  body <- strsplit(lines[(start + 1L):(end - 1L)], " ", fixed = TRUE)
  fixed <- Filter(function(f) f[1L] == "fixed", body)
  nodes <- Filter(function(f) f[1L] != "fixed", body)
  list(index = as.integer(vapply(nodes, `[`, "", 1L)) + 1L,
       nodes = as.numeric(vapply(nodes, `[`, "", 2L)),
       weights = as.numeric(vapply(nodes, function(f) f[length(f)], "")),
       fixed = if (length(fixed)) as.numeric(fixed[[1L]][-1L]) else numeric(0L))
}

# The generator's spelling of a double: "0x0.0p+0", "0x1.4000000000000p+5".
hex <- function(v) {
  if (v == 0) return("0x0.0p+0")
  sprintf("%.13a", v)
}

# |a - r| in units of the last place of r (r a normal double).
ulps <- function(a, r) {
  abs(a - r) / 2^(floor(log2(abs(r))) - 52)
}

worst_ulps <- function(a, r) {
  keep <- abs(r) >= .Machine$double.xmin
  if (!any(keep)) return(0)
  max(ulps(a[keep], r[keep]))
}
