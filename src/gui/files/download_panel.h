#pragma once

#include <QDialog>

#include "download/hex_download.h"
#include "link/serial_link.h"
#include "variables/access.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QSpinBox;

namespace zarn {

class QtUserInterface;

// The controller software update: the hex file chosen and its check, BEGIN DOWNLOAD, and while
// a download runs the record being sent, the loader's answers, the rejection counters, the
// progress and the time left. It cannot be closed while a download runs; EXIT leaves it and
// live data reading starts again.
class DownloadPanel : public QDialog {
public:
    DownloadPanel(HexDownload& download, Access& access, SerialLink& link, QtUserInterface& ui,
                  QWidget* parent = nullptr);

    // The download button: opens the panel with the delivered file, as a modal window. Nothing
    // below basic access or without the pump.
    void open_panel(bool from_engineer_panel);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* build_file_side(class QtUserInterface& ui);
    QWidget* build_transfer_side(class QtUserInterface& ui);
    QGroupBox* build_operator_settings(class QtUserInterface& ui);
    QGroupBox* build_engineer_buttons(class QtUserInterface& ui);
    // Runs a step of the download with the window's own buttons held.
    void run(const std::function<void()>& step);
    void leave();

    HexDownload& download_;
    Access& access_;
    SerialLink& link_;
    QGroupBox* engineer_ = nullptr;
};

}  // namespace zarn
