#include "ui/change_settings.h"

#include "settings/settings_file.h"
#include "ui/cp932.h"
#include "ui/dialog_save.h"
#include "ui/platform/controls.h"
#include "ui/platform/message_box.h"
#include "ui/preview.h"
#include "ui/sheet.h"

std::string comboEntryBytes(const plat::ComboBox& combo, int index) {
    const QByteArray raw = combo.entryBytes(index);
    if (!raw.isEmpty()) return raw.toStdString();
    return korimbe::toCp932(combo.entryText(index)).value_or(std::string());
}

namespace {

// Positions 11 to 24 from the pages; an empty one takes the stored value.
void takeOrStored(korimbe::Setting& out, int position, const std::string& page,
                  const korimbe::Setting& stored) {
    out.field(position) = page.empty() ? stored.field(position) : page;
}

// Values 1 to 24 as the pages hold them now, with the stored copy for those
// of 11 to 24 a page hands back empty; the name is left empty.
korimbe::Setting editedSetting(const Cmypsheet& sheet, const korimbe::Setting& copy) {
    const CmypageMode& mode = sheet.m_pageMode;
    const CmypageDesign& design = sheet.m_pageDesign;
    const CmypageKakkou& format = sheet.m_pageKakkou;
    korimbe::Setting setting;
    setting.mode = mode.m_mode;
    setting.extension = mode.m_extension;
    setting.upperCaseExtension = mode.m_upperCaseExtension;
    setting.escapeQuote = mode.m_escapeQuote;
    setting.escapeAmp = mode.m_escapeAmp;
    setting.escapeLt = mode.m_escapeLt;
    setting.escapeGt = mode.m_escapeGt;
    setting.linkUrls = mode.m_linkUrls;
    setting.widenKana = mode.m_widenKana;
    setting.eightTag.assign(1, '0');  // reserved, always "0"
    takeOrStored(setting, 11, design.m_fontName, copy);
    takeOrStored(setting, 12, design.m_fontStyle, copy);
    takeOrStored(setting, 13, design.m_fontSize, copy);
    takeOrStored(setting, 14, design.m_textColor, copy);
    takeOrStored(setting, 15, design.m_backColor, copy);
    takeOrStored(setting, 16, format.m_textAlign, copy);
    takeOrStored(setting, 17, format.m_marginTop, copy);
    takeOrStored(setting, 18, format.m_marginLeft, copy);
    takeOrStored(setting, 19, format.m_marginRight, copy);
    takeOrStored(setting, 20, format.m_marginBottom, copy);
    takeOrStored(setting, 21, format.m_lineSpacing, copy);
    takeOrStored(setting, 22, format.m_lineSpacingUnit, copy);
    takeOrStored(setting, 23, format.m_letterSpacing, copy);
    takeOrStored(setting, 24, format.m_letterSpacingUnit, copy);

    return setting;
}

}  // namespace

void ChangeSettings(SettingsCommandHost& host) {
    if (!host.fetchData()) return;
    plat::ComboBox& combo = host.settingCombo();
    // With no entry selected there is nothing to open; the pages would end
    // the program for the empty name.
    if (combo.curSel() < 0) {
        plat::messageBox(QStringLiteral("設定のリストから、変更する設定を選んでください"));
        return;
    }
    const std::string folder = host.settingsFolder();

    const auto stored = korimbe::SettingsFile(folder).find(host.currentSettingName());
    if (!stored) plat::fatalCp932(stored.message());
    stored.value().copyInto(host.storedCopy(), 11, 24);

    Cmypsheet sheet(QStringLiteral("設定"), nullptr, 0);
    sheet.m_pageMode.m_settingName = comboEntryBytes(combo, combo.curSel());
    sheet.m_pageDesign.m_settingName = comboEntryBytes(combo, combo.curSel());
    sheet.m_pageKakkou.m_settingName = comboEntryBytes(combo, combo.curSel());
    sheet.m_pageMode.m_folder = folder;
    sheet.m_pageDesign.m_folder = folder;
    sheet.m_pageKakkou.m_folder = folder;
    if (const auto row = host.selectedRow()) {
        sheet.addButton(QStringLiteral("プレビュー"), QStringLiteral("preview"), [&sheet, &host, row] {
            // The active page is read as leaving it would read it.
            if (plat::CPropertyPage* page = sheet.GetActivePage(); page && !page->UpdateData(true)) return;
            previewRow(editedSetting(sheet, host.storedCopy()), *row);
        });
    }
    if (sheet.DoModal() != 1) return;

    if (!host.fetchData()) return;
    CmydlgSave save;
    save.m_settingName = sheet.m_pageMode.m_settingName == korimbe::kDefaultSettingName
                             ? std::string("\x90\x56\x82\xB5\x82\xA2\x90\xDD\x92\xE8")  // 新しい設定
                             : host.currentSettingName();
    if (save.DoModal() != CmydlgSave::kAccepted) return;

    korimbe::Setting setting = editedSetting(sheet, host.storedCopy());
    setting.name = save.m_settingName;

    // A value neither the pages nor the stored copy hold (a record that ended
    // early) would shift the record's later values: say so and write nothing.
    if (const korimbe::Status check = korimbe::SettingsFile::checkReadsBack(setting); !check) {
        plat::messageBoxCp932(check.message());
        return;
    }

    std::vector<std::string> names;
    for (int i = 0; i < combo.count(); ++i) names.push_back(comboEntryBytes(combo, i));
    const auto saved = korimbe::SettingsFile(folder).save(setting, names);
    if (!saved) plat::fatalCp932(saved.message());

    if (saved.value() == korimbe::SaveOutcome::New) {
        const int index =
            combo.addString(korimbe::fromCp932(setting.name), QByteArray::fromStdString(setting.name));
        // The new entry itself, not the first one that begins like it.
        combo.setCurSel(index);
        host.setCurrentSettingName(setting.name);
    } else {
        for (int i = 0; i < combo.count(); ++i) {
            if (comboEntryBytes(combo, i) == setting.name) {
                combo.setCurSel(i);
                break;
            }
        }
    }
}
