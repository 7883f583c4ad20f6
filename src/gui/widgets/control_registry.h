#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/control_ref.h"

class QLabel;

namespace zarn {

// Core text is 8-bit; valid UTF-8 is taken as such, anything else as Latin-1
// so that no byte a controller sends is lost on the way to the screen.
QString to_qstring(const std::string& text);
std::string from_qstring(const QString& text);
// A file path as the desktop shows and opens it (UTF-8 on every platform).
QString path_qstring(const std::filesystem::path& path);

// Paints a lamp drawn as a bare frame: lit in `color` (green when none was given), grey while off.
void show_lamp(QWidget* lamp, bool on, std::optional<QRgb> color);

// The widgets behind the core's ControlRefs, and the panel calls applied to
// them by widget type. A ref with no live widget is ignored, as the core
// expects of a user interface without that control.
class ControlRegistry {
public:
    enum class Kind {
        plain,
        lamp,        // set_color paints the background instead of the text
        check_list,  // list items get a check box as soon as they are set
        // A number field whose entries the program checks itself: set_range gives it its
        // decimals only. It shows a stored value outside the range as it is, and takes any
        // number typed, to be refused with its reason rather than cut short while typed.
        checked_entry,
    };

    // `label` is the caption that set_label changes when the control itself
    // has no caption of its own.
    void add(ControlRef ref, QWidget* widget, Kind kind = Kind::plain, QLabel* label = nullptr);
    // A control drawn by code of its own: the texts the core shows there go to
    // `show` instead of a widget's text. `owner` bounds its life.
    void add_text_sink(ControlRef ref, QWidget* owner, std::function<void(const QString&)> show);
    void remove(ControlRef ref);
    QWidget* find(ControlRef ref) const;

    // True once after the registered button was clicked.
    bool take_pressed(ControlRef ref);
    void clear_pressed() { pressed_.clear(); }

    void set_value(ControlRef ref, int value);
    void set_value(ControlRef ref, double value);
    void set_text(ControlRef ref, const std::string& text);
    void set_label(ControlRef ref, const std::string& text);
    void set_dimmed(ControlRef ref, bool dimmed);
    void set_visible(ControlRef ref, bool visible);
    void set_operable(ControlRef ref, bool operable);
    void set_color(ControlRef ref, int rgb);
    void set_range(ControlRef ref, double min, double max, int precision);
    void set_items(ControlRef ref, const std::vector<std::pair<int, std::string>>& items);
    void set_checked(ControlRef ref, int item, bool checked);
    void insert_line_top(ControlRef ref, const std::string& line);
    void append_line(ControlRef ref, const std::string& line);

private:
    using Key = std::pair<int, int>;
    struct Entry {
        QPointer<QWidget> widget;
        Kind kind = Kind::plain;
        QPointer<QLabel> label;
        std::function<void(const QString&)> text_sink;
    };

    const Entry* entry(ControlRef ref) const;

    std::map<Key, Entry> entries_;
    std::set<Key> pressed_;
};

}  // namespace zarn
