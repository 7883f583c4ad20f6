/*
 * Builds one spin box per board pot, numbered from kFirstPot, with Read all, Store and OK buttons.
 * open_panel fills the fields from the variable table without asking the controller, while
 * read_all asks BoardCalibration for the pots and fills only those that answered. A finished edit
 * sends that one pot through set_pot when its value differs from the table. showing_ keeps the
 * panel's own setValue calls from being committed.
 */
#include "gui/calibration/digital_pot_panel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>

#include "gui/widgets/panel_widgets.h"

namespace zarn {

namespace {
constexpr int kPotMax = 255;

}  // namespace

DigitalPotPanel::DigitalPotPanel(const Services& services, QWidget* parent) : QDialog(parent), s_(services) {
    setObjectName("digpotPanel");
    setWindowTitle("Digital Pot Calibration");
    auto* form = new QFormLayout(this);
    for (int i = 0; i < BoardCalibration::kPotCount; ++i) {
        const int number = BoardCalibration::kFirstPot + i;
        auto* field = new QSpinBox(this);
        field->setObjectName(QStringLiteral("pot%1").arg(number));
        field->setRange(0, kPotMax);
        field->setKeyboardTracking(false);
        field->setToolTip(QStringLiteral("Digital pot %1 (variable %2), 0 to 255; 128 is the middle")
                              .arg(i + 1)
                              .arg(number));
        // Each field captures its own index, so commit maps it to a variable, e.g. index 2 to
        // kFirstPot + 2.
        QObject::connect(field, &QSpinBox::editingFinished, this, [this, i] { commit(i); });
        fields_[i] = field;
        form->addRow(QStringLiteral("Cmd %1 - Pot %2").arg(number).arg(i + 1), field);
    }
    auto* buttons = new QHBoxLayout;
    auto* read = widgets::named_button("Read all", "pot_read_all", this);
    auto* store = widgets::named_button("Store settings", "pot_store", this);
    store->setToolTip("Store every setting in the controller's non-volatile memory");
    auto* ok = widgets::named_button("OK", "pot_ok", this);
    buttons->addWidget(read);
    buttons->addWidget(store);
    buttons->addStretch();
    buttons->addWidget(ok);
    form->addRow(buttons);
    QObject::connect(read, &QPushButton::clicked, this, [this] { read_all(); });
    // Store calls the board alone; no field value is sent before it.
    QObject::connect(store, &QPushButton::clicked, this, [this] { s_.board.store(); });
    QObject::connect(ok, &QPushButton::clicked, this, [this] { hide(); });
}

void DigitalPotPanel::open_panel() {
    showing_ = true;
    for (int i = 0; i < BoardCalibration::kPotCount; ++i)
        fields_[i]->setValue(s_.variables.find(BoardCalibration::kFirstPot + i)->value);
    showing_ = false;
    show();
    raise();
}

void DigitalPotPanel::read_all() {
    const auto read = s_.board.read_pots();
    showing_ = true;
    // A pot that did not answer keeps what its field showed.
    for (int i = 0; i < BoardCalibration::kPotCount; ++i)
        if (read[i]) fields_[i]->setValue(*read[i]);
    showing_ = false;
}

void DigitalPotPanel::commit(int index) {
    const int number = BoardCalibration::kFirstPot + index;
    // The comparison is against the variable table, so a pot whose field matches the table is not
    // written again.
    if (showing_ || !isVisible() || fields_[index]->value() == s_.variables.find(number)->value) return;
    s_.board.set_pot(number, fields_[index]->value());
}

}  // namespace zarn
