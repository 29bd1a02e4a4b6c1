/*
 * Ties one port holder to the one import module inside it: settings go to both, while starting and
 * stopping go through the holder.
 */
#include "dataclient/hubTcpClient.h"

#include "base/IniFile.h"

// The holder is handed the module's ownership; module_ only points to it.
ThubTcpClient::ThubTcpClient()
    : module_(static_cast<TTcpImportClientModule *>(
          holder_.AddModule(std::make_unique<TTcpImportClientModule>()))) {}

ThubTcpClient::~ThubTcpClient() { Stop(); }

void ThubTcpClient::LoadSettings(const QString &file, const QString &section) {
    const IniFile ini(file);
    holder_.LoadSettings(ini, section);
    module_->LoadSettings(ini, section);
}

void ThubTcpClient::SaveSettings(const QString &file, const QString &section) const {
    IniFile ini(file);
    holder_.SaveSettings(ini, section);
    module_->SaveSettings(ini, section);
}

void ThubTcpClient::Start() {
    active_ = true;
    holder_.Open();
    holder_.StartWork();
}

void ThubTcpClient::StartInBackground() {
    active_ = true;
    holder_.StartInBackground();
}

void ThubTcpClient::Stop() {
    // Makes a repeated Stop(), such as the destructor's, do nothing.
    if (!active_)
        return;
    // The worker must have ended before the holder closes.
    holder_.JoinWorker();
    holder_.Close();
    active_ = false;
}
