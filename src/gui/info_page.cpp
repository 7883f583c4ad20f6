/*
 * Builds the controller information page: three read-only displays, two buttons that start editing
 * the born date and the controller name, and a list of the controller's texts. Each widget is
 * registered with the user interface's control registry under an infoPanel reference. Clicks and
 * activations are passed to the System's adjust subsystem by control or by text number.
 */
#include "gui/info_page.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zarn {

InfoPage::InfoPage(System& system, QtUserInterface& ui, QWidget* parent)
    : QWidget(parent), controls_(system, ui, infoPanel, info::kFirstBound) {
    setObjectName("info_page");
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    form->addRow("Software version", controls_.display(2, this));
    form->addRow("Controller name", controls_.display(11, this));
    form->addRow("Born date", controls_.display(10, this));
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* born = new QPushButton("Edit born date", this);
    born->setObjectName("born_date_button");
    auto* name = new QPushButton("Edit controller name", this);
    name->setObjectName("name_button");
    ui.controls().add(ctrl(infoPanel, info::born_date_button), born);
    ui.controls().add(ctrl(infoPanel, info::name_button), name);
    // The lambdas hold the System by reference, so it must outlive these buttons.
    QObject::connect(born, &QPushButton::clicked, born,
                     [&system] { system.adjust.usertext_change(ctrl(infoPanel, info::born_date_button)); });
    QObject::connect(name, &QPushButton::clicked, name,
                     [&system] { system.adjust.usertext_change(ctrl(infoPanel, info::name_button)); });
    buttons->addWidget(born);
    buttons->addWidget(name);
    buttons->addStretch();
    layout->addLayout(buttons);

    layout->addWidget(
        new QLabel("Controller texts (ticked: editable at this access level; double-click to edit)", this));
    auto* list = new QListWidget(this);
    list->setObjectName("text_list");
    // Registered as a check list; as the label above says, a tick marks a text as editable at this
    // access level.
    ui.controls().add(ctrl(infoPanel, info::text_list), list, ControlRegistry::Kind::check_list);
    // Each item carries its text's number in Qt::UserRole, and that number goes to
    // infotext_change. A null item is ignored. itemActivated fires on a double-click or on Enter,
    // as the platform decides.
    auto edit = [&system](QListWidgetItem* item) {
        if (item) system.adjust.infotext_change(item->data(Qt::UserRole).toInt());
    };
    QObject::connect(list, &QListWidget::itemActivated, list, edit);
    layout->addWidget(list, 1);
}

}  // namespace zarn
