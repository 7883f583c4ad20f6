#pragma once

#include <QGroupBox>

#include "app/system.h"

class QListWidget;

namespace zarn {

// The engineer's list of pump data definition files (every "*.csv" in the program's cmddef
// folder): a file chosen and confirmed is loaded as the live data definition.
// Child object names: "definition_files", "definition_refresh", "definition_load".
class DefinitionFileList : public QGroupBox {
public:
    explicit DefinitionFileList(System& system, QWidget* parent = nullptr);

    // Lists the folder's files again.
    void refresh();

private:
    void load_chosen();

    System& s_;
    QListWidget* files_ = nullptr;
};

}  // namespace zarn
