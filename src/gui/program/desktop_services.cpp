#include <QDesktopServices>
#include <QProcess>

#include "gui/program/qt_user_interface.h"

// What the desktop does for the program: opening documents and folders, starting programs.
// Neither goes through a shell, so nothing in a path is ever read as a command.
namespace zarn {

namespace {

QString native_text(const std::filesystem::path& path) {
    const std::u8string bytes = path.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
}

}  // namespace

bool QtUserInterface::open_path(const std::filesystem::path& path) {
    const QUrl url = QUrl::fromLocalFile(native_text(path));
    return open_url ? open_url(url) : QDesktopServices::openUrl(url);
}

bool QtUserInterface::start_program(const std::filesystem::path& program) {
    return QProcess::startDetached(native_text(program), {});
}

}  // namespace zarn
