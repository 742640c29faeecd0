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
\section{Masking}{testthat also exports a function \code{expect()}
  (\code{expect(ok, failure_message)}, for writing expectations). With both
  packages attached, the one attached later masks the other, and R says so
  when it attaches it. Code that uses both, a test file of a package that
  calls this one for example, writes \code{veltrane::expect(f, rule)} or
  \code{testthat::expect(ok, message)}, whatever the order of attaching.}
\examples{
expect(function(x) x^2, gauss.quad.prob(3, "normal", sigma = 2))   # 4
expect(function(t) t, gauss_laguerre(10, alpha = c(0.5, 1)))  # E[T] = alpha + 1
}
\keyword{math}
