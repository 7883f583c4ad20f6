#pragma once

#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPrinter;

namespace zarn {

// The printed settings list: on every page the date, "ZARN/OLVE GUI Settings" (or another
// title) and "Page n of m" along the top, then the body's lines in Arial 12.
class SettingsReport {
public:
    SettingsReport(const QString& body, const QString& date, const QString& title = QString());

    // False when the report cannot be laid out (no lines to print).
    bool ready() const { return !lines_.isEmpty(); }
    // Lays the report out on the device's pages and paints it; false when painting failed.
    bool print(QPagedPaintDevice& device) const;
    static QString title() { return QStringLiteral("ZARN/OLVE GUI Settings"); }

private:
    QStringList lines_;
    QString date_;
    QString title_;
};

// The names of the printers installed on this computer.
QStringList installed_printers();

}  // namespace zarn
