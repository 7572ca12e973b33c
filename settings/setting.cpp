#include "settings/setting.h"

namespace korimbe {

const std::string_view kDefaultSettingName =
    "\x83\x52\x83\x8A\x83\x93\x83\x78"
    "DEFAULT";  // コリンベDEFAULT

// Labels are cp932 bytes; the comment gives each as text.
const std::array<FieldInfo, Setting::kFieldCount> kSettingFields = {{
    {"name", "//\x90\xDD\x92\xE8\x96\xBC", &Setting::name},                              // //設定名
    {"mode", "//\x83\x82\x81\x5B\x83\x68", &Setting::mode},                              // //モード
    {"extension", "//\x8A\x67\x92\xA3\x8E\x71", &Setting::extension},                    // //拡張子
    {"upperCaseExtension", "//\x91\xE5\x95\xB6\x8E\x9A", &Setting::upperCaseExtension},  // //大文字
    {"escapeQuote", "//\"", &Setting::escapeQuote},
    {"escapeAmp", "//&", &Setting::escapeAmp},
    {"escapeLt", "//<", &Setting::escapeLt},
    {"escapeGt", "//>", &Setting::escapeGt},
    {"linkUrls", "//\x83\x8A\x83\x93\x83\x4E", &Setting::linkUrls},  // //リンク
    {"widenKana", "//\x94\xBC\x8A\x70\x83\x4A\x83\x69\x95\xCF\x8A\xB7",
     &Setting::widenKana},  // //半角カナ変換
    {"eightTag", "//8TAG", &Setting::eightTag},
    {"fontName", "//\x83\x74\x83\x48\x83\x93\x83\x67\x96\xBC", &Setting::fontName},    // //フォント名
    {"fontStyle", "//\x83\x58\x83\x5E\x83\x43\x83\x8B", &Setting::fontStyle},          // //スタイル
    {"fontSize", "//\x83\x54\x83\x43\x83\x59", &Setting::fontSize},                    // //サイズ
    {"textColor", "//\x95\xB6\x8E\x9A\x83\x4A\x83\x89\x81\x5B", &Setting::textColor},  // //文字カラー
    {"backColor", "//\x94\x77\x8C\x69\x83\x4A\x83\x89\x81\x5B", &Setting::backColor},  // //背景カラー
    {"textAlign", "//\x83\x65\x83\x4C\x83\x58\x83\x67\x94\x7A\x92\x75",
     &Setting::textAlign},                                                             // //テキスト配置
    {"marginTop", "//\x8F\xE3\x83\x7D\x81\x5B\x83\x57\x83\x93", &Setting::marginTop},  // //上マージン
    {"marginLeft", "//\x8D\xB6\x83\x7D\x81\x5B\x83\x57\x83\x93", &Setting::marginLeft},  // //左マージン
    {"marginRight", "//\x89\x45\x83\x7D\x81\x5B\x83\x57\x83\x93", &Setting::marginRight},  // //右マージン
    {"marginBottom", "//\x89\xBA\x83\x7D\x81\x5B\x83\x57\x83\x93", &Setting::marginBottom},  // //下マージン
    {"lineSpacing", "//\x8D\x73\x8A\xD4", &Setting::lineSpacing},                            // //行間
    {"lineSpacingUnit", "//\x92\x50\x88\xCA", &Setting::lineSpacingUnit},                    // //単位
    {"letterSpacing", "//\x8E\x9A\x8A\xD4", &Setting::letterSpacing},                        // //字間
    {"letterSpacingUnit", "//\x92\x50\x88\xCA", &Setting::letterSpacingUnit},                // //単位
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
