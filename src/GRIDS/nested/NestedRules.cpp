// The nested sequences of the laws (NestedRules.h), chosen by the law:
//
//   law                    sequence                       nodes at level l
//   norm                   Genz-Keister (table)           1, 3, 9, 19, 35
//   uniform, beta(1, 1)    Gauss-Patterson (table)        2^l - 1, l <= 8
//   beta(a, b) otherwise   Fejer's second rule's points,  2^l - 1, l <= 8
//                          the law's interpolatory weights
//   gamma, expon, chi2     weighted Leja points on the    1, 4, 6, ..., 2l,
//                          law's Gauss rule, the law's    l <= 8
//                          interpolatory weights
//
// beta(1, 1) is the uniform law in the same T on [-1, 1] (GridLaws.h: the
// symmetric rule of exponent 0), so it takes the uniform's sequence.
#include "NestedRules.h"

#include <cstdint>

#include "NestedSequences.h"

namespace veltrane {
namespace grids {
namespace {

enum class Sequence { kNone, kGenzKeister, kGaussPatterson, kFejer, kLeja };

Sequence Choose(const veltrane_law& law) {
    switch (law.kind) {
        case VELTRANE_LAW_NORM: return Sequence::kGenzKeister;
        case VELTRANE_LAW_UNIFORM: return Sequence::kGaussPatterson;
        case VELTRANE_LAW_BETA:
            return law.a == 1.0 && law.b == 1.0 ? Sequence::kGaussPatterson : Sequence::kFejer;
        case VELTRANE_LAW_GAMMA:
        case VELTRANE_LAW_EXPON:
        case VELTRANE_LAW_CHI2: return Sequence::kLeja;
        default: return Sequence::kNone;
    }
}

}  // namespace

std::size_t NestedLevels(const veltrane_law& law) {
    switch (Choose(law)) {
        case Sequence::kGenzKeister: return GenzKeister().levels;
        case Sequence::kGaussPatterson: return GaussPatterson().levels;
        case Sequence::kFejer: return FejerLevels();
        case Sequence::kLeja: return LejaLevels();
        default: return 0;
    }
}

std::size_t NestedCount(const veltrane_law& law, std::size_t level) {
    switch (Choose(law)) {
        case Sequence::kGenzKeister: return TabulatedCount(GenzKeister(), level);
        case Sequence::kGaussPatterson: return TabulatedCount(GaussPatterson(), level);
        case Sequence::kFejer: return FejerCount(level);
        case Sequence::kLeja: return LejaCount(level);
        default: return 0;
    }
}

std::size_t NestedWorkSize(const veltrane_law& law, std::size_t level) {
    const Sequence s = Choose(law);
    if (s != Sequence::kFejer && s != Sequence::kLeja) return 0;
    const std::size_t top = NestedLevels(law), l = level < top ? level : top;
    return s == Sequence::kFejer ? FejerWorkSize(l) : LejaWorkSize(l);
}

int NestedRule(const veltrane_law& law, std::size_t level, double* t, double* w, void* work,
               std::size_t work_size) {
    if (level == 0 || level > NestedLevels(law)) return VELTRANE_EBADLEVEL;
    if (t == nullptr || w == nullptr) return VELTRANE_ENULL;
    switch (Choose(law)) {
        case Sequence::kGenzKeister: TabulatedRule(GenzKeister(), level, t, w); return VELTRANE_OK;
        case Sequence::kGaussPatterson: TabulatedRule(GaussPatterson(), level, t, w); return VELTRANE_OK;
        case Sequence::kFejer:
        case Sequence::kLeja: {
            if (work_size < NestedWorkSize(law, level) ||
                reinterpret_cast<std::uintptr_t>(work) % alignof(double) != 0)
                return VELTRANE_ESTORAGE;
            if (work == nullptr) return VELTRANE_ENULL;
            return Choose(law) == Sequence::kFejer ? FejerRule(law, level, t, w, work)
                                                    : LejaRule(law, level, t, w, work);
        }
        default: return VELTRANE_EBADLEVEL;
    }
}

int NestedRuleLevels(const veltrane_law& law, std::size_t first, std::size_t top, double* t, double* const* w,
                     void* work, std::size_t work_size) {
    if (first == 0 || first > top || top > NestedLevels(law)) return VELTRANE_EBADLEVEL;
    if (Choose(law) == Sequence::kLeja) {
        if (work_size < NestedWorkSize(law, top) || reinterpret_cast<std::uintptr_t>(work) % alignof(double) != 0)
            return VELTRANE_ESTORAGE;
        if (t == nullptr || w == nullptr || work == nullptr) return VELTRANE_ENULL;
        for (std::size_t l = first; l <= top; ++l)
            if (w[l] == nullptr) return VELTRANE_ENULL;
        return LejaRuleLevels(law, first, top, t, w, work);
    }
    for (std::size_t l = first; l <= top; ++l)  // ascending: each writes the previous level's nodes again
        if (const int s = NestedRule(law, l, t, w == nullptr ? nullptr : w[l], work, work_size)) return s;
    return VELTRANE_OK;
}

}  // namespace grids
}  // namespace veltrane
