#pragma once

#include <vector>

namespace zarn {

// The history of one chart trace: the newest values up to a fixed capacity,
// in a ring allocated once, so that a live pass never allocates and the
// oldest value simply gives way to the newest.
class TraceBuffer {
public:
    explicit TraceBuffer(int capacity);

    void push(double value);
    void clear();

    int size() const { return size_; }
    int capacity() const { return static_cast<int>(values_.size()); }

    // 0 is the newest value; `points_back` must be below size().
    double back(int points_back) const;

    // Copies `count` values, oldest first, the newest of them `newest_back`
    // points back, to `out`; newest_back + count must not exceed size(). A
    // chart frame works faster on one straight run than around the ring.
    void copy_out(int newest_back, int count, double* out) const;

private:
    std::vector<double> values_;
    int head_ = 0;  // where the next value goes
    int size_ = 0;
};

}  // namespace zarn
