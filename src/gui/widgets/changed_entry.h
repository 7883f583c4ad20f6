#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <utility>

namespace zarn {

// A number field ends an entry with editingFinished, which Qt also sends whenever the focus
// merely leaves the field. `commit` runs only when the person changed the value since the last
// commit: typed another number, or stepped it with the arrow keys or the wheel. The program's own
// writes come with the field's signals blocked (see ControlRegistry), so every valueChanged that
// the field sends is the person's.
template <class Field>
void commit_when_changed(Field* field, std::function<void()> commit) {
    auto changed = std::make_shared<bool>(false);
    QObject::connect(field, &Field::valueChanged, field, [changed] { *changed = true; });
    QObject::connect(field, &Field::editingFinished, field, [changed, commit = std::move(commit)] {
        if (std::exchange(*changed, false)) commit();
    });
}

}  // namespace zarn
