#include "convert/options.h"

#include "convert/messages.h"
#include "cp932/literal.h"

namespace korimbe {

namespace {

using namespace cp932::literals;

bool on(std::string_view flag) { return flag == "1"; }

TextAlign textAlignOf(std::string_view align) {
    if (align == "1") return TextAlign::Left;
    if (align == "2") return TextAlign::Centre;
    if (align == "3") return TextAlign::CentredBlock;
    if (align == "4") return TextAlign::Right;
    return TextAlign::None;
}

StyleTexts styleTextsOf(const Setting& s) {
    constexpr std::string_view kBold = "太字"_cp932;
    constexpr std::string_view kItalic = "斜体"_cp932;
    constexpr std::string_view kBoldItalic = "太字 斜体"_cp932;
    constexpr std::string_view kTimes = "倍"_cp932;
    StyleTexts style;
    style.fontName = s.fontName;
    style.fontSize = s.fontSize;
    style.bold = s.fontStyle == kBold || s.fontStyle == kBoldItalic;
    style.italic = s.fontStyle == kItalic || s.fontStyle == kBoldItalic;
    style.textColor = s.textColor;
    style.backColor = s.backColor;
    style.marginTop = s.marginTop;
    style.marginLeft = s.marginLeft;
    style.marginRight = s.marginRight;
    style.marginBottom = s.marginBottom;
    style.lineSpacing = s.lineSpacing;
    style.lineSpacingUnit = s.lineSpacingUnit == kTimes ? std::string() : s.lineSpacingUnit;
    style.letterSpacing = s.letterSpacing;
    style.letterSpacingUnit = s.letterSpacingUnit;
    return style;
}

}  // namespace

Result<DocumentForm> chooseDocumentForm(std::string_view mode) {
    if (mode == "1") return DocumentForm::StyleSheet;
    if (mode == "2") return DocumentForm::LineBreaks;
    if (mode == "3") return DocumentForm::Paragraphs;
    if (mode == "4") return DocumentForm::Divisions;
    return Failure{std::string(msg::kBadMode)};
}

Result<ConversionOptions> conversionOptions(const Setting& setting, std::string_view settingName) {
    const Result<DocumentForm> form = chooseDocumentForm(setting.mode);
    if (!form) return form.failure();
    for (const FieldInfo& field : kSettingFields) {
        const std::string& value = setting.*field.member;
        if (!understood(field, value))
            return Failure{msg::unreadableValue(storeFileName(field), settingName, fieldWord(field), value)};
    }
    ConversionOptions options;
    options.form = form.value();
    options.input = setting.inputEncoding == "2"   ? InputEncoding::Utf8
                    : setting.inputEncoding == "3" ? InputEncoding::Automatic
                                                   : InputEncoding::Cp932;
    options.utf8Page = setting.outputEncoding == "2";
    options.declareCharset = on(setting.declareCharset) || options.utf8Page;
    options.escape = {on(setting.escapeQuote), on(setting.escapeAmp), on(setting.escapeLt),
                      on(setting.escapeGt)};
    options.links = on(setting.linkUrls);
    options.https = on(setting.linkHttps);
    options.widen = on(setting.widenKana);
    options.align = textAlignOf(setting.textAlign);
    options.style = styleTextsOf(setting);
    return options;
}

std::string_view pageExtension(std::string_view extension, std::string_view upperCaseExtension) {
    const bool lower = upperCaseExtension == "0";
    if (extension == "1") return lower ? ".html" : ".HTML";
    return lower ? ".htm" : ".HTM";
}

}  // namespace korimbe
