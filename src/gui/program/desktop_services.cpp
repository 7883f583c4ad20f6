#include <QDesktopServices>
#include <QProcess>

#include "gui/program/qt_user_interface.h"
#include "gui/widgets/control_registry.h"

// What the desktop does for the program: opening documents and folders, starting programs.
// Neither goes through a shell, so nothing in a path is ever read as a command.
namespace zarn {

bool QtUserInterface::open_path(const std::filesystem::path& path) {
    const QUrl url = QUrl::fromLocalFile(path_qstring(path));
    return open_url ? open_url(url) : QDesktopServices::openUrl(url);
}

bool QtUserInterface::start_program(const std::filesystem::path& program) {
    return QProcess::startDetached(path_qstring(program), {});
}

}  // namespace zarn
