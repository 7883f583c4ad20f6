#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>

namespace zarn {

// Draws the one-pixel lines of chart traces straight into the pixels of a
// 32-bit image, one vertical run per pixel column. QPainter spends 150 to
// 200 ns on every line it is handed, which for 22 traces of a few thousand
// vertices each is several frames' worth of time; a run costs a few
// nanoseconds a pixel.
class TraceRaster {
public:
    // `image` must hold 32-bit pixels; nothing is drawn outside `clip`
    // (image pixels).
    TraceRaster(QImage& image, const QRect& clip);

    void set_color(QRgb color) { color_ = 0xFF000000u | color; }
    // The next stretch of a line, in column `x` (the same column again or
    // one further right): the rows of its first and last point and the
    // highest and lowest row it reaches. It is joined to the stretch before.
    void add_column(int x, int first_y, int last_y, int top_y, int bottom_y);
    // The next stretch starts a new line.
    void end_line();

private:
    void run(int x, int from_y, int to_y);

    std::uint8_t* bits_;
    qsizetype stride_;
    QRect clip_;
    std::uint32_t color_ = 0xFF000000u;
    // The column drawn last is held back until the join to the next one
    // tells how far it reaches.
    bool open_ = false;
    int x_ = 0;
    int top_ = 0;
    int bottom_ = 0;
    int last_y_ = 0;
};

}  // namespace zarn
