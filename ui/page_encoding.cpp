#include "ui/page_encoding.h"

#include "ui/platform/controls.h"

using korimbe::Setting;

namespace {

constexpr int kCharsetBox = 1054;

}  // namespace

CmypageEncoding::CmypageEncoding() : CSettingPage(res::kEncodingPage, korimbe::SettingPage::Encoding) {
    // Record order.
    setChoiceControls({
        {&Setting::inputEncoding, {1052}, true},
        {&Setting::outputEncoding, {1053}, true},
        {&Setting::declareCharset, {kCharsetBox}},
        {&Setting::linkHttps, {1055}},
    });
    // A list shows no entry until a value is loaded or chosen, like the
    // unchecked buttons of an unset option.
    for (int list : {1052, 1053}) item<plat::ComboBox>(list)->setCurSel(-1);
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
