/*
 * Adds a "Printing" group to the settings files page: a list of installed printers and the Print
 * and Preview buttons, both run through the page's run so the page stays dimmed while their
 * dialogs are open. Each action builds a SettingsReport from the settings' report text and the
 * clock's date. It stops with an error message when the report has no lines, and otherwise paints
 * onto a high-resolution QPrinter that is preset to the printer chosen in the list.
 */
#include "gui/files/settings_printing.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include "gui/files/settings_files_page.h"
#include "gui/files/settings_report.h"
#include "gui/widgets/control_registry.h"

namespace zarn {

namespace {

constexpr const char* kTitle = "ZARN/OLVE GUI";

// The printer chosen on the page, when there is one.
void choose_printer(QPrinter& printer, const QComboBox* printers) {
    // With an empty list the index is -1, so the printer keeps its default; a name is set only for
    // a real entry with text.
    if (printers->currentIndex() >= 0 && !printers->currentText().isEmpty())
        printer.setPrinterName(printers->currentText());
}

void print_settings_list(QWidget* parent, const QComboBox* printers, const PumpSettings& settings,
                         Clock& clock, UserInterface& ui) {
    const SettingsReport report(to_qstring(settings.settings_report_text()),
                                to_qstring(clock.get_date_now()));
    if (!report.ready()) {
        ui.message_box("ERROR", "Could not initialize the report...");
        return;
    }
    if (!ui.yes_no(kTitle, "Print settings?")) return;
    QPrinter printer(QPrinter::HighResolution);
    choose_printer(printer, printers);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName("print_dialog");
    dialog.setWindowTitle("Print settings");
    // Cancelled in the print dialog: nothing printed, nothing to report.
    if (dialog.exec() != QDialog::Accepted) return;
    // print reports false when the painter cannot start on the printer or a new page cannot be
    // begun.
    ui.message_box(kTitle, report.print(printer) ? "Settings printed" : "Error printing settings");
}

void preview_settings_list(QWidget* parent, const QComboBox* printers, const PumpSettings& settings,
                           Clock& clock, UserInterface& ui) {
    const SettingsReport report(to_qstring(settings.settings_report_text()),
                                to_qstring(clock.get_date_now()));
    if (!report.ready()) {
        ui.message_box("ERROR", "Could not initialize the report...");
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    choose_printer(printer, printers);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName("print_preview");
    preview.setWindowTitle("Print preview - ZARN/OLVE GUI Settings");
    // The preview asks for pages again on each paintRequested, for example after its page setup
    // changes. Capturing report by reference is valid because exec blocks while report is still in
    // scope.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter* target) { report.print(*target); });
    preview.exec();
}

}  // namespace

void add_printing(SettingsFilesPage& page, const PumpSettings& settings, Clock& clock, UserInterface& ui) {
    QGroupBox* group = page.add_group("Printing");
    auto* printers = new QComboBox(group);
    printers->setObjectName("printer_list");
    printers->setToolTip("The printers installed on this computer");
    printers->setMinimumWidth(200);
    const QStringList names = installed_printers();
    for (int i = 0; i < names.size(); ++i) printers->addItem(names[i], i);
    // With no printers the list is empty, and the placeholder says so; printing then uses the
    // default printer.
    if (names.isEmpty()) printers->setPlaceholderText("No printer installed");
    auto* row = static_cast<QHBoxLayout*>(group->layout());
    // Inserted at index 0 so the printer list sits left of the buttons, which add_button puts in
    // front of the row's stretch.
    row->insertWidget(0, printers);
    // The lambdas hold page, settings, clock and ui by reference, and the list by pointer; all
    // must outlive the group's buttons.
    page.add_button(group, "Print settings...", "print_button",
                    "Print the pump's settings, or save them as PDF", 0,
                    [&page, printers, &settings, &clock, &ui] {
                        print_settings_list(&page, printers, settings, clock, ui);
                    });
    page.add_button(group, "Print preview...", "preview_button", "The pages of the printed settings", 0,
                    [&page, printers, &settings, &clock, &ui] {
                        preview_settings_list(&page, printers, settings, clock, ui);
                    });
}

}  // namespace zarn
