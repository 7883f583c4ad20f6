/*
 * Maps the core's ControlRefs, keyed by panel and control number, to live Qt widgets and carries
 * out the core's panel calls on each by testing its type with qobject_cast. Entries hold their
 * widgets through QPointer, so a destroyed widget makes every call on its ref do nothing. Writes
 * that can emit change signals run under a QSignalBlocker. Lamps keep their on state and colour as
 * the dynamic properties "lamp_on" and "lamp_color", so that either call can repaint with the
 * other's last value. Button clicks are only recorded in a set, which a long procedure drains with
 * take_pressed.
 */
#include "gui/widgets/control_registry.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <cmath>

namespace zarn {

QString path_qstring(const std::filesystem::path& path) {
    // u8string yields char8_t data, which fromUtf8 takes only as char, hence the cast; the
    // explicit size keeps any embedded zero bytes.
    const std::u8string bytes = path.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
}

QString to_qstring(const std::string& text) {
    QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    QString decoded = QString::fromUtf8(bytes);
    // fromUtf8 puts U+FFFD in place of each invalid sequence; when one appears, the whole buffer
    // is decoded again as Latin-1, one character per byte, so every byte stays visible.
    if (decoded.contains(QChar::ReplacementCharacter)) return QString::fromLatin1(bytes);
    return decoded;
}

// toStdString encodes as UTF-8.
std::string from_qstring(const QString& text) { return text.toStdString(); }

// The core's writes go out with the widget's signals blocked: the handlers
// wired to a widget are for the person's own changes, and a value the
// controller reported must not be sent back to it as if someone had typed it.

namespace {

// lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int rounded(double value) { return static_cast<int>(std::lround(value)); }

bool select_item_with_data(QComboBox* combo, int value) {
    int index = combo->findData(value);
    // A value that no item carries leaves the current selection as it was.
    if (index < 0) return false;
    combo->setCurrentIndex(index);
    return true;
}

// Scans rows in order and compares the item's Qt::UserRole data, so with duplicate values the
// first row wins; returns null when nothing matches.
QListWidgetItem* list_item_with_data(QListWidget* list, int value) {
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->data(Qt::UserRole).toInt() == value) return item;
    }
    return nullptr;
}

// A widget of any other type is left unchanged.
void show_number_as_text(QWidget* widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        rich->setPlainText(text);
    }
}

// The casts are tried in order and the first match takes the value; anything with no numeric
// setter falls through to showing the number as text.
void set_int_value(QWidget* widget, int value) {
    if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        spin->setValue(value);
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(widget)) {
        dspin->setValue(value);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
        slider->setValue(value);
    } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        bar->setValue(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        select_item_with_data(combo, value);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        if (QListWidgetItem* item = list_item_with_data(list, value)) list->setCurrentItem(item);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // Any non-zero value checks the button, -1 as well as 1.
        button->setChecked(value != 0);
    } else {
        show_number_as_text(widget, QString::number(value));
    }
}

// The widgets that show text of their own take a text colour; anything else
// (a lamp drawn as a bare frame) shows the colour as its face.
bool shows_text(QWidget* widget) {
    return qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget) ||
           qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
           qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
           qobject_cast<QComboBox*>(widget) || qobject_cast<QListWidget*>(widget) ||
           qobject_cast<QGroupBox*>(widget) || qobject_cast<QProgressBar*>(widget);
}

// A lamp keeps its colour while it is off and shows it again when lit.
void show_lamp_of_widget(QWidget* widget) {
    // With no colour ever set, kept is invalid and show_lamp falls back to its green.
    const QVariant kept = widget->property("lamp_color");
    show_lamp(widget, widget->property("lamp_on").toBool(),
              kept.isValid() ? std::optional<QRgb>(kept.value<QColor>().rgb()) : std::nullopt);
}

}  // namespace

void show_lamp(QWidget* lamp, bool on, std::optional<QRgb> color) {
    // Lit face is the given colour or green; off is always grey, whatever colour was kept.
    const QColor lit = color ? QColor(*color) : QColor(0x00, 0xC0, 0x00);
    const QColor face = on ? lit : QColor(0x60, 0x60, 0x60);
    QPalette palette = lamp->palette();
    // Setting all three roles colours the face whether the lamp paints as a frame, an entry base
    // or a button.
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Base, face);
    palette.setColor(QPalette::Button, face);
    // Without auto-fill a plain QWidget does not paint its Window colour.
    lamp->setAutoFillBackground(true);
    lamp->setPalette(palette);
}

void ControlRegistry::add(ControlRef ref, QWidget* widget, Kind kind, QLabel* label) {
    // Unbound refs and null widgets are ignored; adding the same ref again replaces its entry.
    if (!ref.bound() || widget == nullptr) return;
    Key key{ref.panel, ref.control};
    entries_[key] = Entry{widget, kind, label};
    // The connection uses the button as its context, so Qt drops it when the button is destroyed.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // Long procedures poll stop buttons between steps, so a click is kept
        // until the procedure looks for it rather than handled at once.
        QObject::connect(button, &QAbstractButton::clicked, button, [this, key] { pressed_.insert(key); });
    }
}

void ControlRegistry::add_text_sink(ControlRef ref, QWidget* owner,
                                    std::function<void(const QString&)> show) {
    // A sink entry's widget only bounds its life: while owner lives, set_text goes to show and
    // never reaches the widget.
    if (!ref.bound() || owner == nullptr) return;
    Entry entry{owner, Kind::plain, nullptr};
    entry.text_sink = std::move(show);
    entries_[{ref.panel, ref.control}] = std::move(entry);
}

void ControlRegistry::remove(ControlRef ref) {
    Key key{ref.panel, ref.control};
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    // Disconnecting every signal whose receiver is the widget itself also drops other handlers
    // connected with the widget as their context, such as those that commit entries.
    if (it->second.widget) QObject::disconnect(it->second.widget, nullptr, it->second.widget, nullptr);
    entries_.erase(it);
    // A click recorded before removal is forgotten, so a later take_pressed on the ref returns
    // false.
    pressed_.erase(key);
}

const ControlRegistry::Entry* ControlRegistry::entry(ControlRef ref) const {
    auto it = entries_.find({ref.panel, ref.control});
    // A map entry whose widget has been destroyed stays in the map but is treated as absent.
    if (it == entries_.end() || !it->second.widget) return nullptr;
    return &it->second;
}

QWidget* ControlRegistry::find(ControlRef ref) const {
    const Entry* found = entry(ref);
    return found ? found->widget.data() : nullptr;
}

// erase returns the count removed, so each recorded click reports true once and then false.
bool ControlRegistry::take_pressed(ControlRef ref) { return pressed_.erase({ref.panel, ref.control}) > 0; }

void ControlRegistry::set_value(ControlRef ref, int value) {
    const Entry* found = entry(ref);
    if (!found) return;
    QWidget* widget = found->widget;
    QSignalBlocker quiet(widget);
    if (found->kind == Kind::lamp) {
        // The state is kept on the widget so that a later set_color repaints the lamp with it.
        widget->setProperty("lamp_on", value != 0);
        show_lamp_of_widget(widget);
        return;
    }
    set_int_value(widget, value);
}

// Looks the ref up by widget only, without its kind, so a lamp gets no special handling here.
void ControlRegistry::set_value(ControlRef ref, double value) {
    QWidget* widget = find(ref);
    if (!widget) return;
    QSignalBlocker quiet(widget);
    if (auto* dspin = qobject_cast<QDoubleSpinBox*>(widget)) {
        dspin->setValue(value);
    } else if (qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget) ||
               qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget)) {
        // QString::number uses six significant digits: 1234567.0 shows as "1.23457e+06".
        show_number_as_text(widget, QString::number(value));
    } else {
        // Widgets without a fractional value get the rounded number: 2.5 sets 3.
        set_int_value(widget, rounded(value));
    }
}

void ControlRegistry::set_text(ControlRef ref, const std::string& text) {
    const Entry* found = entry(ref);
    if (!found) return;
    // A text sink gets the decoded text without any signal blocking or line-end trimming.
    if (found->text_sink) {
        found->text_sink(to_qstring(text));
        return;
    }
    QWidget* widget = found->widget;
    QSignalBlocker quiet(widget);
    QString shown = to_qstring(text);
    // A text read from the controller comes with its line end, which a
    // one-line field would show as an empty second line.
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget)) {
        while (shown.endsWith('\n') || shown.endsWith('\r')) shown.chop(1);
    }
    // Checked after the trimming, so a button's text is also trimmed.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(shown);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (combo->isEditable()) {
            combo->setEditText(shown);
        } else if (int index = combo->findText(shown); index >= 0) {
            combo->setCurrentIndex(index);
        }
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(shown);
    } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        bar->setFormat(shown);
    } else {
        show_number_as_text(widget, shown);
    }
}

void ControlRegistry::set_label(ControlRef ref, const std::string& text) {
    const Entry* found = entry(ref);
    if (!found) return;
    QString shown = to_qstring(text);
    QWidget* widget = found->widget;
    // The separate caption wins over the control's own; a top-level window takes the text as its
    // title; any other widget is left unchanged.
    if (found->label) {
        found->label->setText(shown);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(shown);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(shown);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(shown);
    } else if (widget->isWindow()) {
        widget->setWindowTitle(shown);
    }
}

void ControlRegistry::set_dimmed(ControlRef ref, bool dimmed) {
    if (QWidget* widget = find(ref)) widget->setEnabled(!dimmed);
}

void ControlRegistry::set_visible(ControlRef ref, bool visible) {
    if (QWidget* widget = find(ref)) widget->setVisible(visible);
}

void ControlRegistry::set_operable(ControlRef ref, bool operable) {
    QWidget* widget = find(ref);
    if (!widget) return;
    // Entry widgets become read-only, so they still show their text, can be selected and keep the
    // focus.
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setReadOnly(!operable);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        spin->setReadOnly(!operable);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->setReadOnly(!operable);
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        rich->setReadOnly(!operable);
    } else {
        // An indicator keeps its normal look, unlike a dimmed control; it
        // simply stops taking the person's clicks and keys.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, !operable);
        // Making an indicator operable again always restores StrongFocus, whatever policy it had
        // before.
        widget->setFocusPolicy(operable ? Qt::StrongFocus : Qt::NoFocus);
    }
}

void ControlRegistry::set_color(ControlRef ref, int rgb) {
    const Entry* found = entry(ref);
    if (!found) return;
    QWidget* widget = found->widget;
    // Only the low 24 bits are used: 0xFF0000 gives red and -1 gives white.
    QColor color(QRgb(static_cast<unsigned>(rgb) & 0xFFFFFFu));
    if (found->kind == Kind::lamp) {
        widget->setProperty("lamp_color", color);
        show_lamp_of_widget(widget);
        return;
    }
    QPalette palette = widget->palette();
    // A widget with no text of its own shows the colour as its background; otherwise the colour
    // goes to its text.
    if (!shows_text(widget)) {
        palette.setColor(QPalette::Window, color);
        palette.setColor(QPalette::Base, color);
        palette.setColor(QPalette::Button, color);
        widget->setAutoFillBackground(true);
    } else {
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::Text, color);
        palette.setColor(QPalette::ButtonText, color);
    }
    widget->setPalette(palette);
}

void ControlRegistry::set_range(ControlRef ref, double min, double max, int precision) {
    const Entry* found = entry(ref);
    if (!found) return;
    QWidget* widget = found->widget;
    QSignalBlocker quiet(widget);
    // A checked entry keeps the wide range it was built with, so an out-of-range stored value is
    // shown as it is.
    if (found->kind == Kind::checked_entry) {
        if (auto* dspin = qobject_cast<QDoubleSpinBox*>(widget)) dspin->setDecimals(precision);
        return;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        // Integer widgets get rounded bounds: 0.4 to 9.6 becomes 0 to 10.
        spin->setRange(rounded(min), rounded(max));
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(widget)) {
        // Decimals first: the range is rounded to the decimals in force.
        dspin->setDecimals(precision);
        dspin->setRange(min, max);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
        slider->setRange(rounded(min), rounded(max));
    } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        bar->setRange(rounded(min), rounded(max));
    }
}

void ControlRegistry::set_items(ControlRef ref, const std::vector<std::pair<int, std::string>>& items) {
    const Entry* found = entry(ref);
    if (!found) return;
    QWidget* widget = found->widget;
    QSignalBlocker quiet(widget);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The selected value, not the row, is carried over the refill; if it is gone, the first
        // item is chosen, or none when the list is empty.
        QVariant kept = combo->currentData();
        combo->clear();
        for (const auto& [value, text] : items) combo->addItem(to_qstring(text), value);
        if (!kept.isValid() || !select_item_with_data(combo, kept.toInt())) {
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        }
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        // Refilling a list drops its selection and every check, so check states must be set again
        // after set_items.
        list->clear();
        for (const auto& [value, text] : items) {
            auto* item = new QListWidgetItem(to_qstring(text), list);
            item->setData(Qt::UserRole, value);
            if (found->kind == Kind::check_list) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        }
    }
}

void ControlRegistry::set_checked(ControlRef ref, int item, bool checked) {
    auto* list = qobject_cast<QListWidget*>(find(ref));
    if (!list) return;
    QSignalBlocker quiet(list);
    // item is matched against each row's Qt::UserRole data, not its row number; an unknown value
    // changes nothing.
    if (QListWidgetItem* found = list_item_with_data(list, item)) {
        found->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void ControlRegistry::insert_line_top(ControlRef ref, const std::string& line) {
    QWidget* widget = find(ref);
    if (!widget) return;
    QString shown = to_qstring(line);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        QTextCursor cursor(plain->document());
        cursor.movePosition(QTextCursor::Start);
        // The newline is added only when text already follows, so the first line leaves no empty
        // line after it.
        cursor.insertText(plain->document()->isEmpty() ? shown : shown + '\n');
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        QTextCursor cursor(rich->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(rich->document()->isEmpty() ? shown : shown + '\n');
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        // List lines added here carry no Qt::UserRole data, so set_checked and set_value cannot
        // find them.
        list->insertItem(0, shown);
    }
}

void ControlRegistry::append_line(ControlRef ref, const std::string& line) {
    QWidget* widget = find(ref);
    if (!widget) return;
    QString shown = to_qstring(line);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->appendPlainText(shown);
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        rich->append(shown);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        list->addItem(shown);
        // Scrolls so that the newest line stays in view.
        list->scrollToBottom();
    }
}

}  // namespace zarn
