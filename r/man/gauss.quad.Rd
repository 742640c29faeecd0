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
                alpha = 1, beta = 1, ...)
}
\arguments{
  \item{n}{number of nodes, read as statmod reads it, by
    \code{as.integer(n)} (so \code{"5"} is 5, \code{TRUE} is 1 and 2.7 is
    2): one value from 0 to the package's largest count
    (\code{veltrane_limits()$max_count}). With 0 nodes the empty rule is
    returned and nothing else is looked at, as in statmod.}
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
    beta laws with both shapes 1/2 and 3/2); may be abbreviated. Beyond
    statmod, the name of one of R's density functions without its
    \code{d}, given exactly, with that function's arguments in \code{...}
    (the defaults are the function's):
    \code{"lnorm"} (\code{meanlog}, \code{sdlog}), \code{"t"} (\code{df}),
    \code{"logis"} (\code{location}, \code{scale}), \code{"weibull"}
    (\code{shape}, \code{scale}), and the laws of other packages'
    densities: \code{"truncnorm"} (\pkg{truncnorm}: \code{a}, \code{b},
    \code{mean}, \code{sd}), \code{"laplace"}, \code{"gumbel"} (\pkg{extraDistr}:
    \code{mu}, \code{sigma}), \code{"hnorm"}, \code{"rayleigh"}
    (\pkg{extraDistr}: \code{sigma}), \code{"invgamma"} (\pkg{invgamma}:
    \code{shape}, \code{rate}). Their rules are those of
    \code{\link{gauss_law}}; \code{"t"} and \code{"invgamma"} have rules for
    \code{n < (df + 1)/2} and \code{n < (shape + 1)/2} only.}
  \item{...}{the arguments of those laws, by name.}
  \item{l, u}{the interval of the uniform law, \code{l < u}.}
  \item{mu, sigma}{mean and standard deviation (\code{sigma > 0}) of the
    normal law.}
}
\details{
  \code{gauss.quad} returns the weights of the weight function itself, as
  statmod does: they sum to its total mass (2, pi, pi/2, sqrt(pi),
  2^(alpha + beta + 1) B(alpha + 1, beta + 1) or Gamma(alpha + 1)).
  \code{gauss.quad.prob} returns weights that sum to 1.

  Only the arguments the chosen \code{kind} or \code{dist} uses are read.
  \code{kind} and \code{dist} are matched as statmod's \code{match.arg}
  matches them: one string, exact or a unique abbreviation; \code{NULL} or
  the whole vector of choices stands for the first; a vector of several
  strings is an error. A rule that double precision cannot resolve (nodes
  that are not finite or not strictly ascending, weights that do not sum to
  1 within the library's bound) is an error too, never a silent result.
  Every error names the argument as it was given (statmod's \code{alpha}
  and \code{beta}, the shapes of the beta law) with the library's reason.

  The rules symmetric about their centre (Legendre, Chebyshev, Hermite,
  Jacobi with \code{alpha == beta}; the uniform and normal laws and the beta
  laws with equal shapes) come from the library's symmetric construction,
  built in x^2: their weights are exactly symmetric, their nodes exact
  mirrors about a centre of 0 (the middle node of an odd rule is exactly
  0) and within a rounding of each other's mirror about any other centre,
  and nodes near the centre keep their relative accuracy. On [0, 1] the
  nodes near either end are held to their own relative accuracy too.

  Where these functions differ from statmod's:
  \tabular{ll}{
    call \tab difference \cr
    \code{n} above the largest count \tab an error naming \code{n} \cr
    an exponent of -1 or less, NaN or infinite; a vector of exponents \tab an error (statmod returns numbers or fails in Fortran) \cr
    \code{u <= l}, \code{sigma <= 0}, a shape or gamma scale \code{<= 0} \tab an error (statmod returns numbers: nodes descending or all equal, or of no law) \cr
    \code{gauss.quad.prob(1, "beta1")} or \code{"beta2"} with \code{alpha}, \code{beta} \tab node 1/2 (statmod: \code{alpha/(alpha + beta)}) \cr
    counts above about 30 \tab weights to the library's accuracy (statmod's lose about 1e-13 relative) \cr
    symmetric rules \tab exactly symmetric (statmod's are not: its middle node is about 1e-16) \cr
  }
}
\value{A list with components \code{nodes} (ascending) and \code{weights}.}
\examples{
gauss.quad(3)
r <- gauss.quad.prob(5, "normal", mu = 1, sigma = 2)
sum(r$weights * r$nodes^2)   # E[X^2] = 1 + 4
r <- gauss.quad.prob(10, "lnorm", sdlog = 0.5)
sum(r$weights * r$nodes)     # E[X] = exp(1/8)
}
\keyword{math}
