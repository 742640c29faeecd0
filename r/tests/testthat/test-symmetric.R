# Symmetric rules and laws come from the library's symmetric construction:
# weights exactly symmetric; nodes exact mirrors where the centre is 0, and
# within a rounding of each other's mirror otherwise; the middle node of an
# odd rule exactly the centre; the small distances of the nodes to an end
# of [0, 1] as accurate as the library's Gauss-Jacobi rule on [0, 1] gives
# them (the construction the laws used before): each is within the
# library's 16 ulps of its own value, so the two within 32 ulps.

ulp <- function(v) 2^(floor(log2(pmax(abs(v), .Machine$double.xmin))) - 52)

exponents <- c(-0.5, 0, 0.5, 10, 238)

test_that("the rules of gauss.quad that are symmetric about 0 are exact mirrors", {
  for (n in 1:200) {
    rules <- c(list(legendre = gauss.quad(n), chebyshev1 = gauss.quad(n, "chebyshev1"),
                    chebyshev2 = gauss.quad(n, "chebyshev2"), hermite = gauss.quad(n, "hermite"),
                    uniform = gauss.quad.prob(n, l = -1, u = 1), normal = gauss.quad.prob(n, "normal", sigma = 3)),
               lapply(setNames(exponents, paste("jacobi", exponents)),
                      function(a) gauss.quad(n, "jacobi", alpha = a, beta = a)))
    for (kind in names(rules)) {
      r <- rules[[kind]]
      label <- paste(kind, n)
      expect_identical(r$weights, rev(r$weights), label = paste(label, "weights"))
      expect_identical(r$nodes, -rev(r$nodes), label = paste(label, "nodes"))
      if (n %% 2 == 1) expect_identical(r$nodes[(n + 1) / 2], 0, label = paste(label, "middle node"))
    }
    # They are the library's symmetric rule (family 5 of the native routine).
    library_rule <- .Call(veltrane:::C_rule, 5L, n, 0.5, 0, 0L, FALSE)
    expect_identical(rules$chebyshev2$nodes, library_rule$nodes, label = paste("chebyshev2", n))
    expect_identical(rules$chebyshev2$weights, library_rule$weights * (pi / 2), label = paste("chebyshev2", n))
  }
})

test_that("the symmetric laws on [0, 1] mirror within a rounding and keep their small nodes", {
  for (n in c(1:60, 99, 100, 200, 501)) {
    laws <- c(list(uniform = gauss.quad.prob(n), beta1 = gauss.quad.prob(n, "beta1"),
                   beta2 = gauss.quad.prob(n, "beta2")),
              lapply(setNames(exponents + 1, paste("beta", exponents + 1)),
                     function(s) gauss.quad.prob(n, "beta", alpha = s, beta = s)))
    a <- c(0, -0.5, 0.5, exponents)
    for (k in seq_along(laws)) {
      r <- laws[[k]]
      label <- paste(names(laws)[k], n)
      expect_identical(r$weights, rev(r$weights), label = paste(label, "weights"))
      if (n %% 2 == 1) expect_identical(r$nodes[(n + 1) / 2], 0.5, label = paste(label, "middle node"))
      # 1 - x is exact for x in [1/2, 1]; each node of a pair is within its
      # rounding of the other's mirror.
      lo <- r$nodes[seq_len(n %/% 2)]
      hi <- rev(r$nodes)[seq_len(n %/% 2)]
      expect_true(all(abs(lo - (1 - hi)) <= ulp(hi)), label = paste(label, "mirror"))
      # The distances to the ends against the library's rule on [0, 1]:
      # the lowest nodes and 1 minus the highest, relative to themselves.
      t <- gauss_jacobi(n, a[k], a[k])$nodes[seq_len(n %/% 2)]
      outer <- t < 0.25
      if (any(outer)) {
        expect_lte(max(abs(lo[outer] / t[outer] - 1)), 32 * 2^-52, label = paste(label, "low end"))
        expect_lte(max(abs((1 - hi[outer]) / t[outer] - 1)), 32 * 2^-52 + max(ulp(hi[outer]) / t[outer]),
                   label = paste(label, "high end"))
      }
    }
  }
})

test_that("a uniform law elsewhere is mirrored about its centre within a rounding", {
  for (lu in list(c(-2, 3), c(10, 11), c(-1e-3, 5), c(1e6, 1e6 + 1))) for (n in c(2, 7, 30)) {
    r <- gauss.quad.prob(n, l = lu[1], u = lu[2])
    label <- paste(n, "nodes on", lu[1], lu[2])
    expect_identical(r$weights, rev(r$weights), label = label)
    expect_true(all(abs(r$nodes + rev(r$nodes) - sum(lu)) <= 2 * ulp(pmax(abs(r$nodes), abs(sum(lu))))),
                label = label)
    expect_true(all(diff(r$nodes) > 0), label = label)
  }
})
