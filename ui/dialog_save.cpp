#include "ui/dialog_save.h"

#include "res/dialog_templates.h"
#include "res/ids.h"
#include "settings/store.h"
#include "ui/platform/message_box.h"

namespace ids = res::ids::save;

CmydlgSave::CmydlgSave(plat::Window* parent) : CDialog(res::kSaveDialog, parent) {}

void CmydlgSave::DoDataExchange(plat::DataExchange& dx) { dx.text(ids::kSettingName, m_settingName); }

void CmydlgSave::OnOK() {
    if (!UpdateData(true)) return;
    // The store's refusals: the built-in name, an empty one, and a name that
    // would read as a marker or a label and could never be found again.
    if (const auto refused = korimbe::checkSettingName(m_settingName); !refused) {
        plat::messageBox(refused.failure());
        return;
    }
    EndDialog(kAccepted);
}
