#include "ui/dialog_save.h"

#include "res/templates.h"
#include "settings/settings_file.h"
#include "ui/platform/message_box.h"

CmydlgSave::CmydlgSave(QWidget* parent) : CDialog(res::kSaveDialog, parent) {}

void CmydlgSave::DoDataExchange(plat::DataExchange& dx) { dx.text(1045, m_settingName); }

void CmydlgSave::OnOK() {
    if (!UpdateData(true)) return;
    if (m_settingName == korimbe::kDefaultSettingName) {
        plat::messageBox(QStringLiteral("別の名前にしてください"));
        return;
    }
    if (m_settingName.empty()) {
        plat::messageBox(QStringLiteral("設定名を入力してください"));
        return;
    }
    // A name that would read as a marker or a label could never be found again.
    if (const korimbe::Status name = korimbe::SettingsFile::checkName(m_settingName); !name) {
        plat::messageBoxCp932(name.message());
        return;
    }
    EndDialog(kAccepted);
}
