/*
 * Builds the information page: a form of three controller values, two buttons that open text
 * prompts, and a list of the controller's texts drawn in two columns. Each interactive widget is
 * registered with the interface's control registry under an info-panel control. Its activation
 * goes to the setting adjustment, which does the editing itself.
 */
#include "gui/settings/info_page.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace zarn {

namespace {

// The list's entries are "name<TAB>text": the texts are drawn in a column of their own.
class NameTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Pixel offset from the row's left edge where the text column begins, so the texts of every
    // row line up whatever the length of their names.
    static constexpr int kNameWidth = 280;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base paint draws the background, the check box and only the name, since
        // initStyleOption has cut the text at its first tab; the rest is painted over it here.
        // Example: "Serial\tA12\tB" shows "Serial", then "A12 B" at kNameWidth.
        QStyledItemDelegate::paint(painter, option, index);
        const QStringList parts = index.data(Qt::DisplayRole).toString().split('\t');
        // An entry without a tab has no text column, and the base paint has already shown it
        // whole.
        if (parts.size() < 2) return;
        QRect text_rect = option.rect;
        text_rect.setLeft(option.rect.left() + kNameWidth);
        painter->save();
        // A selected row uses the highlighted text colour, so the text column stays readable
        // against the selection just as the name does.
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter, parts.mid(1).join(' '));
        // save and restore keep this pen from carrying over to later items painted with the same
        // painter.
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = option->text.section('\t', 0, 0);
    }
};

}  // namespace

InfoPage::InfoPage(const SettingServices& services, QtUserInterface& ui, QWidget* parent)
    : QWidget(parent), controls_(services, ui, infoPanel, info::kFirstBound) {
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
    // Each button is registered under its info-panel control; its click then asks the adjustment
    // for the user-text prompt of that same control.
    ui.controls().add(ctrl(infoPanel, info::born_date_button), born);
    ui.controls().add(ctrl(infoPanel, info::name_button), name);
    // The button is the connection's context object, so the connection ends when the button is
    // destroyed.
    QObject::connect(born, &QPushButton::clicked, born, [&adjust = services.adjust] {
        adjust.usertext_change(ctrl(infoPanel, info::born_date_button));
    });
    QObject::connect(name, &QPushButton::clicked, name, [&adjust = services.adjust] {
        adjust.usertext_change(ctrl(infoPanel, info::name_button));
    });
    buttons->addWidget(born);
    buttons->addWidget(name);
    buttons->addStretch();
    layout->addLayout(buttons);

    layout->addWidget(
        new QLabel("Controller texts (ticked: editable at this access level; double-click to edit)", this));
    auto* list = new QListWidget(this);
    list->setObjectName("text_list");
    list->setItemDelegate(new NameTextDelegate(list));
    // Registered as a check list; as the label above says, the ticks mark the texts this access
    // level may edit.
    ui.controls().add(ctrl(infoPanel, info::text_list), list, ControlRegistry::Kind::check_list);
    // The item's UserRole data is the number passed to infotext_change; a null item is ignored.
    auto edit = [&adjust = services.adjust](QListWidgetItem* item) {
        if (item) adjust.infotext_change(item->data(Qt::UserRole).toInt());
    };
    QObject::connect(list, &QListWidget::itemActivated, list, edit);
    // A stretch factor of 1 gives the list all the spare height.
    layout->addWidget(list, 1);
}

}  // namespace zarn
