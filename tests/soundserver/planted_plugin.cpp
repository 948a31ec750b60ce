// A library that a peer could plant in a folder of its choice: a platform
// plugin in name only, whose mere loading leaves a marker file beside it.
#include <QObject>
#include <QtPlugin>

#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

__attribute__((constructor)) void leaveMarker() {
    Dl_info info;
    if (::dladdr(reinterpret_cast<void*>(&leaveMarker), &info) == 0 || !info.dli_fname) return;
    std::string p = info.dli_fname;
    p = p.substr(0, p.rfind('/') + 1) + "loaded.txt";
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
}

} // namespace

class PlantedPlatformPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE "planted_plugin.json")
};

#include "planted_plugin.moc"
