\name{expect}
\alias{expect}
\title{An expectation under a quadrature rule}
\description{\code{sum(rule$weights * f(rule$nodes))}: the expectation of
  \code{f} under the rule's probability measure (or the integral of \code{f}
  against the weight, for the unnormalised rules of \code{gauss.quad}).}
\usage{expect(f, rule)}
\arguments{
  \item{f}{a vectorised function, or its name, returning one number per
    node.}
  \item{rule}{a list with \code{nodes} and \code{weights}, or a list of such
    rules.}
}
\value{One number, or one per rule.}
\examples{
expect(function(x) x^2, gauss.quad.prob(3, "normal", sigma = 2))   # 4
expect(function(t) t, gauss_laguerre(10, alpha = c(0.5, 1)))  # E[T] = alpha + 1
}
\keyword{math}
