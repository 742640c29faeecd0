\name{gauss_jacobi}
\alias{gauss_jacobi}
\alias{gauss_radau_jacobi}
\alias{gauss_lobatto_jacobi}
\alias{gauss_laguerre}
\alias{gauss_hermite}
\title{Gauss-type rules normalised as probability measures}
\description{
  The Veltrane library's rules. Every weight function is divided by its
  total mass, so the weights of every rule, fixed-node weights included, sum
  to 1.
}
\usage{
gauss_jacobi(n, alpha = 0, beta = 0, log_weights = FALSE, method = "auto")
gauss_radau_jacobi(n, alpha = 0, beta = 0, log_weights = FALSE, method = "auto")
gauss_lobatto_jacobi(n, alpha = 0, beta = 0, log_weights = FALSE, method = "auto")
gauss_laguerre(n, alpha = 0, log_weights = FALSE, method = "auto")
gauss_hermite(n, alpha = 0, log_weights = FALSE, method = "auto")
}
\arguments{
  \item{n}{a whole number from 0 to \code{veltrane_limits()$max_large_count}: the
    number of free nodes for the Jacobi and Laguerre rules (a Radau rule has
    n + 1 nodes, a Lobatto rule n + 2), the number of all nodes for the
    Hermite rule.}
  \item{alpha, beta}{the exponents, finite and greater than -1 (for
    \code{gauss_hermite}, greater than -1 + 2^-53). Vectors give one rule
    per element, as a list; \code{alpha} and \code{beta} are recycled to a
    common length.}
  \item{log_weights}{\code{TRUE} adds the component \code{log_weights},
    the logarithms of the weights, finite also where a weight underflows to
    0 (the far nodes of large Laguerre and Hermite rules).}
  \item{method}{\code{"auto"}: the pinned Newton solver for n below
    \code{veltrane_limits()$fast_from} (the bits these rules always had),
    the fast O(n) method from there on (bits of its own, the same on every
    platform); \code{"pinned"} the pinned solver for any n up to
    \code{veltrane_limits()$max_count}; \code{"fast"} the fast method for
    any n.}
}
\details{
  \tabular{ll}{
    \code{gauss_jacobi} \tab t^alpha (1 - t)^beta / B(alpha + 1, beta + 1) on [0, 1], exact to degree 2n - 1 \cr
    \code{gauss_radau_jacobi} \tab the same with the fixed node 0 (first), exact to degree 2n \cr
    \code{gauss_lobatto_jacobi} \tab the same with the fixed nodes 0 and 1, exact to degree 2n + 1 \cr
    \code{gauss_laguerre} \tab t^alpha exp(-t) / Gamma(alpha + 1) on [0, Inf), exact to degree 2n - 1 \cr
    \code{gauss_hermite} \tab |t|^alpha exp(-t^2) / Gamma((alpha + 1)/2) on the real line, exact to degree 2n - 1
  }
  A rule that double precision does not resolve is an error (see
  \code{\link{veltrane_limits}}).
}
\value{A list with components \code{nodes} (ascending, fixed nodes
  included) and \code{weights} (and \code{log_weights}); for vector
  exponents, a list of such lists.}
\examples{
gauss_radau_jacobi(2)              # nodes 0, (6 -+ sqrt(6))/10
r <- gauss_laguerre(4, alpha = c(0, 1))
length(r)
expect(function(t) t^3, gauss_jacobi(2, 1, 2))   # E[T^3], T ~ Beta(2, 3)
}
\keyword{math}
