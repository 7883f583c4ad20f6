/*
 * Keeps every trace's points in one flat vector, trace after trace, as rings that share one head
 * index and one size. A pass writes the same slot in each row, and reading a point only computes
 * an index.
 */
#include "monitor/trace_history.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zarn {

TraceHistory::TraceHistory(int traces, int capacity)
    : traces_(std::max(1, traces)),
      capacity_(std::max(2, capacity)),
      values_(static_cast<std::size_t>(traces_) * capacity_, 0.0) {}

void TraceHistory::add_points(const double* values, int count) {
    const int given = values ? std::clamp(count, 0, traces_) : 0;
    // The pointer starts at slot head_ of trace 0's row. Each step of capacity_ moves it to the
    // same slot in the next trace's row.
    double* column = values_.data() + head_;
    for (int t = 0; t < traces_; ++t, column += capacity_)
        *column = t < given ? values[t] : std::numeric_limits<double>::quiet_NaN();
    if (++head_ == capacity_) head_ = 0;
    if (size_ < capacity_) ++size_;
    ++passes_;
}

// The stored values stay in place; with size_ at zero they can no longer be read.
void TraceHistory::clear() {
    head_ = 0;
    size_ = 0;
    passes_ = 0;
}

std::optional<double> TraceHistory::value_at(int trace, int points_back) const {
    if (trace < 0 || trace >= traces_ || points_back < 0 || points_back >= size_) return std::nullopt;
    return back(trace, points_back);
}

double TraceHistory::back(int trace, int points_back) const {
    // For example, capacity 5, head_ 1 and points_back 2 give -2, which wraps to slot 3.
    int index = head_ - 1 - points_back;
    if (index < 0) index += capacity_;
    return row(trace)[index];
}

void TraceHistory::copy_out(int trace, int newest_back, int count, double* out) const {
    if (count <= 0) return;
    const double* values = row(trace);
    // For example, capacity 5, head_ 2, newest_back 0 and count 4 give oldest slot 3. before_wrap
    // is 2, so slots 3 and 4 are copied, then slots 0 and 1.
    int oldest = head_ - newest_back - count;
    if (oldest < 0) oldest += capacity_;
    const int before_wrap = std::min(count, capacity_ - oldest);
    std::memcpy(out, values + oldest, sizeof(double) * before_wrap);
    std::memcpy(out + before_wrap, values, sizeof(double) * (count - before_wrap));
}

}  // namespace zarn
