#include "ui/page_mode.h"

#include <QCheckBox>
#include <QRadioButton>
#include <span>

#include "cp932/qt/cp932_qt.h"
#include "settings/messages.h"
#include "settings/settings_file.h"
#include "ui/platform/message_box.h"

namespace {

struct Option {
    int position;  // in the record
    int control;   // the check box, or the first radio button of the group
    std::string CmypageMode::*member;
    const char* word;  // the option's name in messages: its label without "//"
};

// Record order, which is also the order of the loading messages.
const Option kOptions[] = {
    {1, 1017, &CmypageMode::m_mode, "モード"},
    {2, 1046, &CmypageMode::m_extension, "拡張子"},
    {3, 1048, &CmypageMode::m_upperCaseExtension, "大文字"},
    {4, 1023, &CmypageMode::m_escapeQuote, "\""},
    {5, 1022, &CmypageMode::m_escapeAmp, "&"},
    {6, 1024, &CmypageMode::m_escapeLt, "<"},
    {7, 1025, &CmypageMode::m_escapeGt, ">"},
    {8, 1027, &CmypageMode::m_linkUrls, "リンク"},
    {9, 1026, &CmypageMode::m_widenKana, "半角カナ変換"},
};

constexpr int kModeButtons[] = {1017, 1018, 1020, 1021};
constexpr int kExtensionButtons[] = {1046, 1047};

QString invalidValue(const char* word) {
    return QStringLiteral("error: korim2.ini の%1の設定が不正です").arg(QString::fromUtf8(word));
}

}  // namespace

CmypageMode::CmypageMode() : CPropertyPage(res::kModePage) {
    // The radio buttons are reached with the arrow keys, not with Tab.
    for (int id : kModeButtons) item(id)->setFocusPolicy(Qt::ClickFocus);
    for (int id : kExtensionButtons) item(id)->setFocusPolicy(Qt::ClickFocus);

    onCommand(1017, [this] { setMode("1", false); });
    onCommand(1018, [this] { setMode("2", true); });
    onCommand(1020, [this] { setMode("3", true); });
    onCommand(1021, [this] { setMode("4", true); });
    onCommand(1046, [this] { m_extension = "1"; });
    onCommand(1047, [this] { m_extension = "2"; });
    for (const Option& o : kOptions) {
        if (o.position < 3) continue;
        onCommand(o.control, [this, o] { this->*o.member = isButtonChecked(o.control) ? "1" : "0"; });
    }
}

void CmypageMode::setMode(const char* value, bool plain) {
    m_mode = value;
    if (plain) {
        plat::messageBox(QStringLiteral(
            "<BR>モード、<P>モード、<DIV>モード では\n「フォントと色」、「書式」の設定は無効になります "));
    }
}

void CmypageMode::DoDataExchange(plat::DataExchange& dx) {
    dx.control(1027, m_linkBox);
    dx.control(1023, m_quoteBox);
    dx.control(1048, m_upperBox);
    dx.control(1024, m_ltBox);
    dx.control(1026, m_widenBox);
    dx.control(1025, m_gtBox);
    dx.control(1022, m_ampBox);
}

bool CmypageMode::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    const auto found = korimbe::SettingsFile(m_folder).find(m_settingName);
    if (!found) plat::fatalCp932(found.message());
    const korimbe::Lookup& lookup = found.value();

    // Checking a button here runs no click handler: only clicks do.
    for (const Option& o : kOptions) {
        if (o.position > lookup.count) break;
        const std::string& value = lookup.values[static_cast<std::size_t>(o.position - 1)];
        bool valid = false;
        if (o.position == 1 || o.position == 2) {
            const auto& buttons = o.position == 1 ? std::span<const int>(kModeButtons)
                                                  : std::span<const int>(kExtensionButtons);
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                if (value == std::to_string(i + 1)) {
                    checkButton(buttons[i], 1);
                    valid = true;
                }
            }
        } else if (value == "1" || value == "0") {
            checkButton(o.control, value == "1");
            valid = true;
        }
        if (valid)
            this->*o.member = value;
        else
            plat::messageBox(invalidValue(o.word));
    }
    if (!lookup.found) plat::fatalCp932(korimbe::msg::settingNotFound(m_settingName));
    return true;
}

bool CmypageMode::CanApply() {
    for (const Option& o : kOptions) {
        if (!(this->*o.member).empty()) continue;
        plat::messageBox(QStringLiteral("「%1」が設定されていません\n設定してから OK を押してください")
                             .arg(QString::fromUtf8(o.word)));
        if (QWidget* w = item(o.control)) w->setFocus();
        return false;
    }
    return true;
}
