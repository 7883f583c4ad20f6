/*
 * Builds a modal dialog with the message, a list of start-up modes 1 to 5 named by StartUp, and OK
 * and Cancel buttons. It returns the mode stored in the chosen entry when OK closes it, and
 * nothing otherwise, including when the window is closed.
 */
#include "gui/program/start_mode_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/startup.h"
#include "gui/widgets/control_registry.h"

namespace zarn {

std::optional<int> ask_start_mode(QWidget* parent, int preselected, const std::string& message) {
    QDialog dialog(parent);
    dialog.setObjectName("startmodePanel");
    dialog.setWindowTitle("STARTUP MODE");
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(to_qstring(message), &dialog);
    text->setObjectName("message");
    layout->addWidget(text);
    auto* modes = new QComboBox(&dialog);
    modes->setObjectName("start_mode");
    for (int mode = 1; mode <= 5; ++mode) modes->addItem(StartUp::startup_mode_name(mode), mode);
    // findData gives -1 for a preselected mode outside 1 to 5, so std::max falls back to the first
    // entry, mode 1.
    modes->setCurrentIndex(std::max(0, modes->findData(preselected)));
    layout->addWidget(modes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return modes->currentData().toInt();
}

}  // namespace zarn
