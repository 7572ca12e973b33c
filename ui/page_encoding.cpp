#include "ui/page_encoding.h"

#include "res/ids.h"
#include "ui/platform/controls.h"

namespace ids = res::ids::encoding;

using korimbe::Setting;

namespace {

constexpr int kCharsetBox = ids::kDeclareCharset;

}  // namespace

CmypageEncoding::CmypageEncoding() : CSettingPage(res::kEncodingPage, korimbe::SettingPage::Encoding) {
    // Record order.
    setChoiceControls({
        {&Setting::inputEncoding, {ids::kInput}, true},
        {&Setting::outputEncoding, {ids::kOutput}, true},
        {&Setting::declareCharset, {kCharsetBox}},
        {&Setting::linkHttps, {ids::kLinkHttps}},
    });
    // A list shows no entry until a value is loaded or chosen, like the
    // unchecked buttons of an unset option.
    for (int list : {ids::kInput, ids::kOutput}) comboBox(list).setCurSel(-1);
    bindChoiceClicks([this](const korimbe::FieldInfo& field, int) {
        if (field.member == &Setting::outputEncoding) showCharsetBox();
    });
}

bool CmypageEncoding::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    loadFields();
    showCharsetBox();
    return true;
}

void CmypageEncoding::showCharsetBox() {
    const bool utf8 = m_values.outputEncoding == "2";
    checkButton(kCharsetBox, utf8 || m_values.declareCharset == "1");
    enableItem(kCharsetBox, !utf8);
}
