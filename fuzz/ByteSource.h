// The fuzzer's bytes, consumed front to back. Once they run out every read
// gives zeros, so any input, the empty one included, decodes to a request.
#ifndef VELTRANE_FUZZ_BYTESOURCE_H
#define VELTRANE_FUZZ_BYTESOURCE_H

#include <cstddef>
#include <cstdint>

namespace veltrane_fuzz {

class ByteSource {
public:
    ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

    bool Empty() const { return left_ == 0; }

    std::uint8_t Byte();

    // The next byte without consuming it (0 once the bytes run out).
    std::uint8_t Peek() const { return left_ == 0 ? 0 : *data_; }

    // The next 8 bytes, little-endian, as the bits of a double: every double
    // (each NaN payload, both infinities, subnormals, -0) is reachable.
    double RawDouble();

private:
    const std::uint8_t* data_;
    std::size_t left_;
};

}  // namespace veltrane_fuzz

#endif
