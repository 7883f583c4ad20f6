#pragma once

#include <QGroupBox>
#include <filesystem>

#include "monitor/channel_table.h"
#include "runtime/program_flags.h"
#include "ui/user_interface.h"

class QListWidget;

namespace zarn {

// The engineer's list of pump data definition files (every "*.csv" in the program's cmddef
// folder): a file chosen and confirmed is loaded as the live data definition.
// Child object names: "definition_files", "definition_refresh", "definition_load".
class DefinitionFileList : public QGroupBox {
public:
    // The subsystems it works through.
    struct Services {
        ChannelTable& channels;
        ProgramFlags& flags;
        const std::filesystem::path& program_dir;
        UserInterface& ui;
    };

    explicit DefinitionFileList(const Services& services, QWidget* parent = nullptr);

    // Lists the folder's files again.
    void refresh();

private:
    void load_chosen();

    Services s_;
    QListWidget* files_ = nullptr;
};

}  // namespace zarn
