#include "settings/setting.h"

#include "cp932/literal.h"

namespace korimbe {

using namespace cp932::literals;

const std::string_view kDefaultSettingName = "コリンベDEFAULT"_cp932;

const std::array<FieldInfo, Setting::kFieldCount> kSettingFields = {{
    {"name", "//設定名"_cp932, &Setting::name},
    {"mode", "//モード"_cp932, &Setting::mode},
    {"extension", "//拡張子"_cp932, &Setting::extension},
    {"upperCaseExtension", "//大文字"_cp932, &Setting::upperCaseExtension},
    {"escapeQuote", "//\"", &Setting::escapeQuote},
    {"escapeAmp", "//&", &Setting::escapeAmp},
    {"escapeLt", "//<", &Setting::escapeLt},
    {"escapeGt", "//>", &Setting::escapeGt},
    {"linkUrls", "//リンク"_cp932, &Setting::linkUrls},
    {"widenKana", "//半角カナ変換"_cp932, &Setting::widenKana},
    {"eightTag", "//8TAG", &Setting::eightTag},
    {"fontName", "//フォント名"_cp932, &Setting::fontName},
    {"fontStyle", "//スタイル"_cp932, &Setting::fontStyle},
    {"fontSize", "//サイズ"_cp932, &Setting::fontSize},
    {"textColor", "//文字カラー"_cp932, &Setting::textColor},
    {"backColor", "//背景カラー"_cp932, &Setting::backColor},
    {"textAlign", "//テキスト配置"_cp932, &Setting::textAlign},
    {"marginTop", "//上マージン"_cp932, &Setting::marginTop},
    {"marginLeft", "//左マージン"_cp932, &Setting::marginLeft},
    {"marginRight", "//右マージン"_cp932, &Setting::marginRight},
    {"marginBottom", "//下マージン"_cp932, &Setting::marginBottom},
    {"lineSpacing", "//行間"_cp932, &Setting::lineSpacing},
    {"lineSpacingUnit", "//単位"_cp932, &Setting::lineSpacingUnit},
    {"letterSpacing", "//字間"_cp932, &Setting::letterSpacing},
    {"letterSpacingUnit", "//単位"_cp932, &Setting::letterSpacingUnit},
}};

std::string& Setting::field(int position) { return this->*kSettingFields.at(position).member; }

const std::string& Setting::field(int position) const { return this->*kSettingFields.at(position).member; }

int fieldPositionForKey(std::string_view key) {
    for (int i = 0; i < Setting::kFieldCount; ++i) {
        if (kSettingFields[i].key == key) return i;
    }
    return -1;
}

}  // namespace korimbe
