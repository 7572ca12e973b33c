// What a conversion takes from a setting, as types. The setting's fields are
// text; conversionOptions is the one place that reads them, so the engine
// never compares a value.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "convert/pass/escape.h"
#include "settings/setting.h"

namespace korimbe {

enum class DocumentForm { StyleSheet, LineBreaks, Paragraphs, Divisions };

// Form for Setting.mode "1".."4"; the mode message for anything else.
Result<DocumentForm> chooseDocumentForm(std::string_view mode);

enum class InputEncoding { Cp932, Utf8, Automatic };

// The style sheet's alignment; None writes no text-align rule.
enum class TextAlign { None, Left, Centre, CentredBlock, Right };

// The style sheet's values that are copied into it as they stand.
struct StyleTexts {
    std::string fontName;
    std::string fontSize;
    bool bold = false;
    bool italic = false;
    std::string textColor;
    std::string backColor;
    std::string marginTop;
    std::string marginLeft;
    std::string marginRight;
    std::string marginBottom;
    std::string lineSpacing;
    std::string lineSpacingUnit;  // empty for a plain multiple
    std::string letterSpacing;
    std::string letterSpacingUnit;
};

struct ConversionOptions {
    DocumentForm form = DocumentForm::Divisions;
    InputEncoding input = InputEncoding::Cp932;
    bool utf8Page = false;
    bool declareCharset = false;  // the head carries a charset line (a UTF-8 page always does)
    EscapeFlags escape;
    bool links = false;
    bool https = false;  // with links: "https:" starts an address too
    bool widen = false;
    TextAlign align = TextAlign::None;
    StyleTexts style;

    // The style-sheet form lays its lines out in a table.
    bool tableLayout() const { return form == DocumentForm::StyleSheet && align == TextAlign::CentredBlock; }
};

// The options of setting, named settingName in messages. The fields of
// korim2.ini keep their old reading: a flag is on only when it is "1", an
// alignment other than "1".."4" writes none, and only the mode is refused
// (the mode message). A field of korim3.ini must hold one of its values:
// anything else is refused naming the setting, the field and the value,
// never taken as the default.
Result<ConversionOptions> conversionOptions(const Setting& setting, std::string_view settingName);

// The page's extension from the extension fields: ".html" for "1", else
// ".htm"; in capitals unless the second is "0".
std::string_view pageExtension(std::string_view extension, std::string_view upperCaseExtension);

}  // namespace korimbe
