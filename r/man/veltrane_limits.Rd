\name{veltrane_limits}
\alias{veltrane_limits}
\title{The limits the package shares with the library}
\description{The values of the library's header, as the package was
  compiled with them.}
\usage{veltrane_limits()}
\value{A list: \code{weight_sum_bound}, the largest distance from 1 of
  the sum of a rule's weights that counts as resolved; \code{unresolved_text},
  the message of the error for a rule that is not resolved;
  \code{max_count}, the largest count of the pinned solver (\code{method =
  "pinned"}); \code{max_large_count}, the largest count accepted;
  \code{fast_from}, the count from which the automatic method uses the fast
  O(n) method instead of the pinned solver.}
\examples{veltrane_limits()}
\keyword{math}
