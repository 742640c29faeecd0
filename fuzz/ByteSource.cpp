/*
 * Builds values from the remaining bytes, lowest byte first, so a double cut short has zeros in
 * its high bits.
 */
#include "ByteSource.h"

#include <cstring>

namespace veltrane_fuzz {

std::uint8_t ByteSource::Byte() {
    if (left_ == 0) return 0;
    --left_;
    return *data_++;
}

double ByteSource::RawDouble() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace veltrane_fuzz
