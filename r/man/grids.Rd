\name{grids}
\alias{grids}
\alias{law_beta}
\alias{law_gamma}
\alias{law_norm}
\alias{law_uniform}
\alias{law_expon}
\alias{law_chi2}
\alias{product_grid}
\alias{sparse_grid}
\alias{mvnorm_grid}
\alias{expect_grid}
\alias{expect_grid_bytes}
\alias{qmc_expect}
\alias{grid_size}
\title{Product rules, sparse grids and expectations over several laws}
\description{Grids over independent laws (one per dimension) or the
  multivariate normal: the product of the laws' Gauss rules, or the Smolyak
  sparse grid of Heiss and Winschel built by the combination technique from
  the Gauss rules with \eqn{l} nodes at level \eqn{l}, exact for every
  polynomial of total degree up to \eqn{2L - 1}. Nodes that coincide exactly
  are merged (the laws symmetric about their centre share the centre node),
  weights that sum to exactly 0 are dropped; weights may be negative. The
  nodes and weights are those of the library's C and C++ interfaces and of
  the Python package, bit for bit.}
\usage{
law_beta(shape1, shape2, loc = 0, scale = 1)
law_gamma(shape, loc = 0, scale = 1)
law_norm(mean = 0, sd = 1)
law_uniform(min = 0, max = 1)
law_expon(rate = 1, loc = 0)
law_chi2(df, loc = 0, scale = 1)
product_grid(laws, n, max_nodes = 2^28)
sparse_grid(laws, level, max_nodes = 2^28, rule = c("gauss", "nested"))
mvnorm_grid(mean, cov, level = NULL, n = NULL, allow_singular = FALSE)
expect_grid(f, laws = NULL, rtol = 1e-10, atol = 0, rule = c("nested", "gauss"),
            adaptive = TRUE, max_evaluations = NULL, dimension_weights = NULL,
            cluster = NULL, batch_size = NULL, progress = FALSE, mean = NULL, cov = NULL,
            allow_singular = FALSE)
expect_grid_bytes(laws, rtol = 1e-10, atol = 0, rule = c("nested", "gauss"),
                  adaptive = TRUE, max_evaluations = NULL, dimension_weights = NULL)
qmc_expect(f, laws = NULL, rtol = 1e-3, atol = 0, randomizations = 16, points = 256,
           max_evaluations = 2^20, seed = NULL, mean = NULL, cov = NULL, cluster = NULL,
           batch_size = NULL, progress = FALSE)
grid_size(laws, level, kind = c("sparse", "product", "nested"))
}
\arguments{
  \item{shape1, shape2, shape, df}{the laws' shapes, as in \code{dbeta},
    \code{dgamma} and \code{dchisq}.}
  \item{loc, scale, mean, sd, min, max, rate}{the law's location and scale:
    \eqn{X = loc + scale \cdot Y}{X = loc + scale * Y}.}
  \item{laws}{a law or a list of 1 to 64 of them.}
  \item{n}{the number of nodes per dimension, one number or one per law.}
  \item{level}{the level \eqn{L}, one number or one per law (an anisotropic
    grid: the index set \eqn{\sum_k (i_k - 1)/(L_k - 1) \le 1}).}
  \item{cov}{a symmetric positive definite \eqn{d \times d}{d x d} matrix.
    \code{expect_grid} and \code{qmc_expect} take \code{mean} and
    \code{cov} instead of \code{laws} for \eqn{X \sim N(mean, cov)}{X ~ N(mean, cov)}:
    the run is over the standard normals of the factor, each step's nodes
    moved to \eqn{mean + C z} before \code{f} sees them.}
  \item{allow_singular}{\code{TRUE} accepts a positive semi-definite
    \code{cov} of rank \eqn{r < d}: the grid (one \code{level} or \code{n}
    for all dimensions) is then one of \eqn{r} standard normals moved by a
    \eqn{d \times r}{d x r} factor \eqn{L}, \eqn{LL^T = cov}{L L' = cov},
    of a Cholesky factorisation with diagonal pivoting; a pivot not above
    \eqn{d \epsilon \max_j cov_{jj}}{d * eps * max(diag(cov))} counts as
    zero, and what is left unfactored must be within that of 0, else
    \code{cov} is refused as not positive definite. Rank 0 gives the single
    node \code{mean}.}
  \item{f}{a function of the \eqn{N \times d}{N x d} node matrix returning
    \eqn{N} numbers (doubles or integers). An error, any condition that
    stops \code{f}, or an interrupt stops the expectation and reaches the
    caller as itself, for \code{tryCatch} to handle by its class. A
    value that is not finite stops it at once with an error of class
    \code{veltrane_nonfinite} naming the node (its \code{node},
    \code{index} and \code{value}).}
  \item{cluster}{\code{NULL} (\code{f} is called on each level's whole
    node matrix), a \code{parallel} cluster
    (\code{parallel::makePSOCKcluster}, evaluated by
    \code{parallel::parLapply}) or any \code{lapply}-like function
    \code{function(X, FUN)} (\code{parallel::mclapply}, ...): each level's
    rows go out in batches, and the result is the serial run's, bit for
    bit, whenever \code{f}'s value for a row depends on that row alone.}
  \item{batch_size}{rows per batch; \code{NULL}: each level in at most 64
    batches of \code{ceiling(N / 64)} rows.}
  \item{progress}{\code{TRUE} redraws a text bar on stderr, as
    \code{utils::txtProgressBar} does, with the level, the evaluations so
    far, the estimate and its error. For \code{expect_grid}, a
    \code{function(level, evaluations, estimate, error)} instead is called
    after each step, and its returning \code{FALSE} stops the run (reason
    \code{"stopped"}).}
  \item{rtol, atol}{the tolerance: the run converges when its error
    estimate is within \eqn{\max(atol, rtol |E|)} and the estimate within
    the range of the values \code{f} returned.}
  \item{rule}{\code{"gauss"}: the Gauss rule of \eqn{l} nodes at level
    \eqn{l}; \code{"nested"}: each law's nested rules (Genz-Keister for
    the normal, levels 1 to 5 of 1, 3, 9, 19, 35 nodes; Gauss-Patterson for
    the uniform, Fejer points for beta, levels 1 to 8 of \eqn{2^l - 1}
    nodes; weighted Leja points for gamma, exponential and chi-squared,
    levels 1 to 8 of 1, 4, 6, \dots, 16 nodes), so that level
    \eqn{L}'s nodes contain level \eqn{L - 1}'s. In \code{expect_grid}
    (default \code{"nested"}) \code{f} is then called once per distinct
    node of the run.}
  \item{adaptive}{\code{TRUE}: dimension-adaptive refinement driven by the
    hierarchical surpluses; \code{FALSE}: the isotropic sparse grids of
    levels 1, 2, \dots}
  \item{max_evaluations}{the budget of distinct nodes (\code{NULL}:
    131072); a step that would pass it is not evaluated. For
    \code{qmc_expect}, the most evaluations of all randomisations.}
  \item{randomizations}{\code{qmc_expect}: the number of independent random
    shifts (2 or more), whose estimates give the error.}
  \item{points}{\code{qmc_expect}: the points of each shifted sequence at
    the first stage; each further stage doubles them, keeping every
    evaluation.}
  \item{seed}{\code{qmc_expect}: \code{NULL}, or a seed for
    \code{set.seed} that fixes the shifts (the caller's random stream is
    restored afterwards).}
  \item{dimension_weights}{\code{NULL}, or one weight above 0 per law for
    isotropic refinement: a dimension of twice the weight takes half as many
    levels.}
  \item{max_nodes}{the most rows a grid may have (\code{NULL}: no limit);
    a larger grid is refused with its size and bytes before anything is
    allocated. The default \eqn{2^{28}} refuses no grid whose nodes and
    weights fit in 4 GiB.}
  \item{kind}{\code{"sparse"} (\code{level} as for \code{sparse_grid}),
    \code{"nested"} (\code{sparse_grid} with \code{rule = "nested"}) or
    \code{"product"} (\code{level} the \code{n} of \code{product_grid}).}
}
\value{The grids: a list of \code{nodes}, an \eqn{N \times d}{N x d}
  matrix with the rows in strictly ascending lexicographic order (rows
  that round to the same values are one row), and
  \code{weights}. \code{expect_grid}: a list of \code{value},
  \code{error} (its estimated error), \code{converged},
  \code{evaluations} (distinct nodes \code{f} was called on),
  \code{f_min} and \code{f_max} (the range of \code{f}'s values),
  \code{level}, \code{steps} and \code{reason} (\code{"converged"},
  \code{"budget"}, \code{"levels"}, \code{"stopped"} or \code{"outside"}:
  the estimate lies outside the range of \code{f}'s values, so the grid
  does not resolve \code{f}), with a warning saying why when it did not converge.
  \code{expect_grid_bytes}: the workspace \code{expect_grid} allocates.
  \code{qmc_expect}: randomised quasi-Monte Carlo for integrands no grid
  resolves (a jump, a kink, a singularity), over \code{laws} or
  \eqn{N(mean, cov)}: a Kronecker sequence \eqn{frac(k \alpha + \Delta)},
  \eqn{\alpha_j = frac(\sqrt{p_j})}{alpha_j = frac(sqrt(p_j))} for the first
  primes, under independent uniform shifts \eqn{\Delta}, mapped by the laws'
  quantile functions; a list of \code{value} (the mean of the shifts'
  estimates), \code{error} (the half width of its 99\% Student interval),
  \code{standard_error}, \code{points}, \code{randomizations},
  \code{evaluations} and \code{converged}, with a warning when
  \code{max_evaluations} ends it first.
  \code{grid_size}: from the library's size query alone, a list of
  \code{rows} (the term nodes before equal nodes merge: the rows at most),
  \code{array_bytes} (nodes and weights at that bound), \code{work_bytes}
  (the workspace) and \code{bytes}, their sum; a grid whose bound exceeds
  \eqn{2^{32} - 1} is refused at once.}
\examples{
laws <- list(law_beta(2, 5), law_gamma(0.7, scale = 2), law_norm(1, 2))
g <- sparse_grid(laws, 4)                       # exact to total degree 7
sum(g$weights * g$nodes[, 1] * g$nodes[, 3])    # E[X1 X3] = 2/7
expect_grid(function(x) exp(-x[, 1] * x[, 2]) * cos(x[, 3]), laws, rtol = 1e-8)$value
nrow(sparse_grid(rep(list(law_norm()), 10), 3)$nodes)   # 221 nodes, degree 5
grid_size(rep(list(law_norm()), 10), 3)$rows            # at most 231 before merging
}
\keyword{math}
