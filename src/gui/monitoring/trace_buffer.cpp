/*
 * Keeps a fixed-size ring of values: head_ is the next slot written, size_ counts held values up
 * to capacity, and each push past that overwrites the oldest.
 */
#include "gui/monitoring/trace_buffer.h"

#include <algorithm>
#include <cstring>

namespace zarn {

TraceBuffer::TraceBuffer(int capacity) : values_(static_cast<std::size_t>(std::max(1, capacity)), 0.0) {}

void TraceBuffer::push(double value) {
    values_[head_] = value;
    if (++head_ == capacity()) head_ = 0;
    if (size_ < capacity()) ++size_;
}

void TraceBuffer::clear() {
    head_ = 0;
    size_ = 0;
}

double TraceBuffer::back(int points_back) const {
    int index = head_ - 1 - points_back;
    // With capacity 5, head_ 1 and points_back 2, index -2 wraps to 3.
    if (index < 0) index += capacity();
    return values_[index];
}

void TraceBuffer::copy_out(int newest_back, int count, double* out) const {
    if (count <= 0) return;
    int oldest = head_ - newest_back - count;
    if (oldest < 0) oldest += capacity();
    // The run is copied in up to two pieces, split where the array ends.
    const int before_wrap = std::min(count, capacity() - oldest);
    std::memcpy(out, values_.data() + oldest, sizeof(double) * before_wrap);
    std::memcpy(out + before_wrap, values_.data(), sizeof(double) * (count - before_wrap));
}

}  // namespace zarn
