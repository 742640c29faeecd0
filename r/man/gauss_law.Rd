\name{gauss_law}
\alias{gauss_law}
\alias{gauss_recurrence}
\alias{gauss_discrete}
\alias{gauss_mixture}
\title{Gauss rules of named laws, recurrences, data and mixtures}
\description{
  The n-node Gauss rule of a probability law: nodes ascending and weights
  summing to 1, exact for E[X^k], k <= 2n - 1. \code{gauss_law} takes the
  laws of the library's law table under the names and parameters of
  Python's \code{scipy.stats}; \code{gauss_recurrence} a law given by its
  recurrence coefficients; \code{gauss_discrete} a discrete or empirical
  law; \code{gauss_mixture} a mixture of laws given by their own rules.
}
\usage{
gauss_law(n, law, ...)
gauss_recurrence(alpha, beta, n = length(alpha))
gauss_discrete(points, probs = NULL, n = NULL)
gauss_mixture(rules, probs, n)
}
\arguments{
  \item{n}{the number of nodes, a whole number from 0 to
    \code{veltrane_limits()$max_count}. For \code{gauss_discrete} it
    defaults to the number of distinct points of positive probability, the
    most a discrete law has a rule for (that rule is the law itself).}
  \item{law}{the law's \code{scipy.stats} name: \code{"truncnorm"},
    \code{"lognorm"}, \code{"t"}, \code{"logistic"}, \code{"weibull_min"},
    \code{"laplace"}, \code{"gumbel_r"}, \code{"gumbel_l"}, \code{"invgamma"},
    \code{"truncexpon"}, \code{"truncgamma"}, \code{"truncbeta"},
    \code{"halfnorm"}, \code{"rayleigh"}, \code{"chi"}, and the classical
    \code{"beta"}, \code{"gamma"}, \code{"norm"}, \code{"uniform"},
    \code{"expon"}, \code{"chi2"}.}
  \item{...}{the law's parameters by their \code{scipy.stats} names (shape
    parameters such as \code{a}, \code{b}, \code{s}, \code{df}, \code{c},
    then \code{loc} and \code{scale}, X = loc + scale Y for the standard
    law Y; truncnorm's \code{a} and \code{b} are in standard units);
    \code{loc} and \code{scale} default to 0 and 1, truncgamma's
    \code{lower} and \code{upper} to 0 and Inf, truncbeta's to 0 and 1.}
  \item{alpha, beta}{the monic recurrence p[k+1](x) = (x - alpha[k]) p[k](x)
    - beta[k] p[k-1](x), beta[k] > 0; beta[1] is the law's mass (the rule
    is that of the normalised law).}
  \item{points}{the points of a discrete law; equal points are merged.}
  \item{probs}{for \code{gauss_discrete}, the points' probabilities
    (normalised; equal by default: an empirical law); for
    \code{gauss_mixture}, the components' probabilities.}
  \item{rules}{a list of rules (\code{list(nodes, weights)}), one per
    component of the mixture.}
}
\details{
  The library computes a named law's recurrence coefficients to
  double-double precision (in closed form for the lognormal law, by a
  discretized Stieltjes procedure on the density otherwise) and the rule
  from them: nodes within 32 units in the last place and weights within 8n
  of the exact rule. \code{gauss_recurrence} is as accurate as its
  coefficients; \code{gauss_discrete} computes the coefficients by the
  Lanczos process on the points; \code{gauss_mixture} gives the Gauss
  rule of the mixture itself, exact to degree 2n - 1 where every
  component's rule is exact to that degree for its own law.

  Laws whose moments run out have no rule beyond the last moment: the t
  law needs \code{n < (df + 1)/2}, the inverse gamma \code{n < (a + 1)/2};
  a larger \code{n} is an error that says the largest one. Every error
  names the argument, its value and the law's conditions.
}
\value{A list with components \code{nodes} (ascending) and \code{weights}.}
\examples{
r <- gauss_law(10, "truncnorm", a = -1, b = 2)
sum(r$weights)
gauss_law(3, "t", df = 30)$nodes
gauss_recurrence(c(0, 0), c(1, 1))   # the standard normal's 2-node rule
gauss_discrete(c(1, 2, 2, 5), n = 2)
gauss_mixture(list(gauss_law(5, "norm", loc = -1), gauss_law(5, "norm", loc = 1)),
              c(0.5, 0.5), 3)
}
\keyword{math}
