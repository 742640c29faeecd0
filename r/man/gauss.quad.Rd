\name{gauss.quad}
\alias{gauss.quad}
\alias{gauss.quad.prob}
\title{Drop-ins for statmod's Gaussian quadrature functions}
\description{
  \code{gauss.quad} and \code{gauss.quad.prob} take the arguments of the
  functions of the same names in the \pkg{statmod} package, with the same
  defaults and parameterisations, and return the same rules, computed by the
  Veltrane library. Loading one package or the other switches between them.
}
\usage{
gauss.quad(n, kind = "legendre", alpha = 0, beta = 0)
gauss.quad.prob(n, dist = "uniform", l = 0, u = 1, mu = 0, sigma = 1,
                alpha = 1, beta = 1)
}
\arguments{
  \item{n}{number of nodes: a whole number from 0 to the package's largest
    count (\code{veltrane_limits()$max_count}).}
  \item{kind}{\code{"legendre"} (weight 1 on [-1, 1]), \code{"chebyshev1"}
    ((1 - x^2)^(-1/2)), \code{"chebyshev2"} ((1 - x^2)^(1/2)),
    \code{"hermite"} (exp(-x^2) on the real line), \code{"jacobi"}
    ((1 - x)^alpha (1 + x)^beta on [-1, 1]) or \code{"laguerre"}
    (x^alpha exp(-x) on [0, Inf)); may be abbreviated.}
  \item{alpha, beta}{for \code{gauss.quad}, the exponents of the Jacobi
    weight (both) or the Laguerre weight (\code{alpha}), greater than -1.
    For \code{gauss.quad.prob}, the two shapes of the beta law, or the shape
    (\code{alpha}) and scale (\code{beta}) of the gamma law, greater than 0.}
  \item{dist}{the law: \code{"uniform"} on [l, u], \code{"normal"} with mean
    \code{mu} and standard deviation \code{sigma}, \code{"beta"} or
    \code{"gamma"} (also statmod's \code{"beta1"} and \code{"beta2"}, the
    beta laws with both shapes 1/2 and 3/2); may be abbreviated.}
  \item{l, u}{the interval of the uniform law, \code{l < u}.}
  \item{mu, sigma}{mean and standard deviation (\code{sigma > 0}) of the
    normal law.}
}
\details{
  \code{gauss.quad} returns the weights of the weight function itself, as
  statmod does: they sum to its total mass (2, pi, pi/2, sqrt(pi),
  2^(alpha + beta + 1) B(alpha + 1, beta + 1) or Gamma(alpha + 1)).
  \code{gauss.quad.prob} returns weights that sum to 1.

  Only the arguments the chosen \code{kind} or \code{dist} uses are checked
  and used. Unlike statmod, \code{n} is not truncated: a count that is not a
  whole number is an error, as is any argument out of its range. A rule that
  double precision cannot resolve (nodes that are not finite or not strictly
  ascending, weights that do not sum to 1 within the library's bound) is an
  error too, never a silent result.

  The symmetric rules (Legendre, Chebyshev and Jacobi with \code{alpha ==
  beta}) are built in x^2, so that small nodes keep their relative accuracy,
  the rule is exactly symmetric and the middle node of an odd rule is 0.
}
\value{A list with components \code{nodes} (ascending) and \code{weights}.}
\examples{
gauss.quad(3)
r <- gauss.quad.prob(5, "normal", mu = 1, sigma = 2)
sum(r$weights * r$nodes^2)   # E[X^2] = 1 + 4
}
\keyword{math}
