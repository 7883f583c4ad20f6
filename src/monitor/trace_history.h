#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zarn {

// The newest points of a number of traces, one point per trace per pass, up to
// a fixed number of passes: a ring allocated once, so that a pass never
// allocates and the oldest points simply give way to the newest. Every trace
// holds the same number of points. Charts draw from it; it knows nothing of
// what the traces stand for.
class TraceHistory {
public:
    TraceHistory(int traces, int capacity);

    // One point for each trace, trace t taking values[t]. Traces beyond `count`
    // get a gap (a value that is not a number), as they do when values is null.
    void add_points(const double* values, int count);
    void clear();

    int trace_count() const { return traces_; }
    int capacity() const { return capacity_; }
    // Points held per trace.
    int size() const { return size_; }
    // Passes added since the last clear, also those that no longer fit.
    std::int64_t passes() const { return passes_; }

    // The point trace `trace` received `points_back` passes ago (0 = the
    // newest); none when that point is not held.
    std::optional<double> value_at(int trace, int points_back) const;
    // The same without checks: `trace` below trace_count(), `points_back` below size().
    double back(int trace, int points_back) const;
    // Copies `count` points of `trace`, oldest first, the newest of them
    // `newest_back` passes back, to `out`; newest_back + count must not exceed
    // size(). A chart frame works faster on one straight run than around the ring.
    void copy_out(int trace, int newest_back, int count, double* out) const;

private:
    const double* row(int trace) const {
        return values_.data() + static_cast<std::size_t>(trace) * capacity_;
    }

    int traces_;
    int capacity_;
    std::vector<double> values_;  // trace after trace, `capacity_` points each
    int head_ = 0;                // where the next pass goes
    int size_ = 0;
    std::int64_t passes_ = 0;
};

}  // namespace zarn
