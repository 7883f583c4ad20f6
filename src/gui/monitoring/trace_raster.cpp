#include "gui/monitoring/trace_raster.h"

#include <algorithm>
#include <cstring>

namespace zarn {

namespace {

// Rows are never negative, so adding a half and truncating rounds, without a
// call to lround for every column.
int rounded(double row) { return static_cast<int>(row + 0.5); }

}  // namespace

TraceRaster::TraceRaster(QImage& image, const QRect& clip)
    : bits_(image.bits()), stride_(image.bytesPerLine()), clip_(clip.intersected(image.rect())) {}

void TraceRaster::add_column(int x, int first_y, int last_y, int top_y, int bottom_y) {
    if (open_ && x <= x_) {
        top_ = std::min(top_, top_y);
        bottom_ = std::max(bottom_, bottom_y);
        last_y_ = last_y;
        return;
    }
    if (open_ && x == x_ + 1) {
        // Neighbouring columns, as in a full window: each takes its half of
        // the join, met at the middle row.
        const int middle = (last_y_ + first_y + 1) / 2;
        run(x_, std::min(top_, middle), std::max(bottom_, middle));
        top_y = std::min(top_y, middle);
        bottom_y = std::max(bottom_y, middle);
    } else if (open_) {
        // The join from the last point to this first one is shared out by
        // pixel column: each column takes the stretch between its edges, so
        // a steep join stays unbroken and a shallow one is one pixel high.
        const int dx = x - x_;
        const double slope = static_cast<double>(first_y - last_y_) / dx;
        const int leaving = rounded(last_y_ + slope * 0.5);
        run(x_, std::min(top_, leaving), std::max(bottom_, leaving));
        for (int step = 1; step < dx; ++step) {
            run(x_ + step, rounded(last_y_ + slope * (step - 0.5)), rounded(last_y_ + slope * (step + 0.5)));
        }
        const int entering = rounded(first_y - slope * 0.5);
        top_y = std::min(top_y, entering);
        bottom_y = std::max(bottom_y, entering);
    }
    open_ = true;
    x_ = x;
    top_ = top_y;
    bottom_ = bottom_y;
    last_y_ = last_y;
}

void TraceRaster::end_line() {
    if (open_) run(x_, top_, bottom_);
    open_ = false;
}

void TraceRaster::run(int x, int from_y, int to_y) {
    if (x < clip_.left() || x > clip_.right()) return;
    const int top = std::max(std::min(from_y, to_y), clip_.top());
    const int bottom = std::min(std::max(from_y, to_y), clip_.bottom());
    std::uint8_t* pixel = bits_ + top * stride_ + x * 4;
    for (int y = top; y <= bottom; ++y, pixel += stride_) std::memcpy(pixel, &color_, sizeof color_);
}

}  // namespace zarn
