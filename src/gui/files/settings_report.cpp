/*
 * Lays plain text out on the pages of a paged device. The constructor splits the body into lines
 * and drops trailing empty ones. print derives the lines per page from the font's line spacing and
 * the viewport height, then paints the header and that page's lines, page by page.
 */
#include "gui/files/settings_report.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinterInfo>

namespace zarn {

SettingsReport::SettingsReport(const QString& body, const QString& date, const QString& title)
    : date_(date), title_(title.isEmpty() ? SettingsReport::title() : title) {
    lines_ = body.split('\n');
    while (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
}

bool SettingsReport::print(QPagedPaintDevice& device) const {
    if (!ready()) return false;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    QFont font("Arial");
    font.setPointSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font, &device);
    const int line = metrics.lineSpacing();
    const QRect page = painter.viewport();
    const int header = 2 * line;
    // Example: a viewport 6000 high with a line spacing of 100 gives a header of 200 and (6000 -
    // 200) / 100 = 58 lines per page, never fewer than 1.
    const int per_page = std::max(1, (page.height() - header) / line);
    // Rounds up: 120 lines at 58 per page gives 3 pages.
    const int pages = (static_cast<int>(lines_.size()) + per_page - 1) / per_page;
    for (int p = 0; p < pages; ++p) {
        if (p > 0 && !device.newPage()) return false;
        const QRect top(page.left(), page.top(), page.width(), line);
        painter.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, date_);
        painter.drawText(top, Qt::AlignHCenter | Qt::AlignVCenter, title_);
        painter.drawText(top, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages));
        // drawText at a point places the baseline there, so the ascent is added for the first line
        // to sit just below the header.
        int y = page.top() + header + metrics.ascent();
        for (int i = p * per_page; i < std::min(static_cast<int>(lines_.size()), (p + 1) * per_page); ++i) {
            painter.drawText(page.left(), y, lines_[i]);
            y += line;
        }
    }
    return painter.end();
}

QStringList installed_printers() { return QPrinterInfo::availablePrinterNames(); }

}  // namespace zarn
