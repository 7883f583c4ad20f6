#pragma once

#include <QWidget>
#include <functional>

#include "app/run_loop.h"
#include "app/system.h"
#include "gui/program/qt_user_interface.h"

class QTabWidget;
class QLabel;

namespace zarn {

class QuickSettingsPage;
class InfoPage;
class DataPage;
class QuickViewPage;
class StatusPanel;
class DataLogPanel;
class ChartPage;
class SettingsFilesPage;
class DspLogPanel;
class VbiasTunePanel;
class DigitalCalibrationPanel;
class HistoryPage;
class TuningPanel;
class TestModesButton;

// The program's main window: the link and access controls along the top,
// the store-settings notice, and the pages in a tab control.
class MainWindow : public QWidget {
public:
    MainWindow(System& system, QtUserInterface& ui, RunLoop& loop, QWidget* parent = nullptr);
    ~MainWindow() override;

    // A page of the tab control; later pages are added by their own screens. A page scrolls when
    // the window is smaller than the page.
    void add_page(QWidget* page, const QString& title);
    // The tab of a page added with add_page; -1 for none.
    int page_index(const QWidget* page) const;
    // Shows a page; -1 the page shown last.
    void show_panel(int page);
    QTabWidget* tabs() const { return tabs_; }
    QuickSettingsPage* quick_settings() const { return quick_; }
    InfoPage* info() const { return info_; }
    DataPage* data_page() const { return data_; }
    QuickViewPage* quick_view() const { return quick_view_; }
    StatusPanel* status_page() const { return status_; }
    ChartPage* chart_page() const { return chart_; }
    DataLogPanel* log_page() const { return log_; }
    SettingsFilesPage* files_page() const { return files_; }
    DspLogPanel* dsplog_panel() const { return dsplog_; }
    VbiasTunePanel* vbias_panel() const { return vbias_; }
    DigitalCalibrationPanel* cam_panel() const { return cam_; }
    HistoryPage* history_page() const { return history_; }
    TuningPanel* tuning_panel() const { return tuning_; }
    TestModesButton* test_modes() const { return test_modes_; }
    void set_simulated(bool simulated);
    // Keeps the window's place in the options file for the next start.
    void remember_place();

    // The logo: a left click for the engineer panel, a right click with Ctrl or Shift for the tool panels.
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers)> on_logo_click;

protected:
    void closeEvent(class QCloseEvent* event) override;
    void showEvent(class QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_header();
    QWidget* build_store_row();
    void add_update_button();
    // A button whose panel needs the controller: dimmed offline and at display access.
    void register_pump_button(int control, QWidget* button);
    // The high-speed log's button beside the store button, and its panel.
    void add_dsplog_button(QWidget* store_row);
    void add_calibration_buttons(QWidget* store_row);
    // The History button under Exit and the page it opens.
    QWidget* build_history_button(QWidget* header);
    // The model code entry and the two test procedures, from one button's menu.
    void add_test_modes_button(QWidget* store_row);
    void add_tuning_button(QWidget* store_row);
    // The smaller calibration panels, from one button's menu.
    void add_calibration_tools(QWidget* store_row);
    void store_settings();
    void take_screenshot();
    void open_manual();
    // The place remembered, or the size the pages are drawn for in the middle of the screen;
    // either within the screen's available area.
    void open_on_screen();
    void bring_into_view(QWidget* control);

    System& s_;
    QtUserInterface& ui_;
    RunLoop& loop_;
    QMetaObject::Connection focus_followed_;
    QTabWidget* tabs_ = nullptr;
    QLabel* logo_ = nullptr;
    QuickSettingsPage* quick_ = nullptr;
    InfoPage* info_ = nullptr;
    DataPage* data_ = nullptr;
    QuickViewPage* quick_view_ = nullptr;
    StatusPanel* status_ = nullptr;
    ChartPage* chart_ = nullptr;
    DspLogPanel* dsplog_ = nullptr;
    VbiasTunePanel* vbias_ = nullptr;
    DigitalCalibrationPanel* cam_ = nullptr;
    HistoryPage* history_ = nullptr;
    TuningPanel* tuning_ = nullptr;
    TestModesButton* test_modes_ = nullptr;
    DataLogPanel* log_ = nullptr;
    SettingsFilesPage* files_ = nullptr;
    int last_page_ = -1;
    bool placed_ = false;
};

}  // namespace zarn
