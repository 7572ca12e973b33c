/*
 * Builds the fixed text around a converted source: the HTML head with its optional style sheet,
 * the markup around one finished line, and the closing tags. A mode string picks the DocumentForm,
 * which then goes with the setting to the head, line form and tail functions. They share the
 * condition in usesTableLayout: when it holds, the head opens a TABLE, the lines become its rows
 * and the tail closes it, so a document needs the same form and setting in all three calls.
 */
#include "convert/document.h"

#include "convert/encoding.h"
#include "convert/messages.h"
#include "cp932/cp932.h"
#include "cp932/literal.h"

namespace korimbe {

namespace {

using namespace cp932::literals;

// The setting holds code page 932 text, so these names are kept as code page 932 bytes too and can
// be compared byte by byte.
constexpr std::string_view kBold = "太字"_cp932;
constexpr std::string_view kItalic = "斜体"_cp932;
constexpr std::string_view kBoldItalic = "太字 斜体"_cp932;
constexpr std::string_view kTimes = "倍"_cp932;

constexpr std::string_view kIndent = "      ";

void appendOpening(std::string& out, std::string_view pageTitle, const Setting& setting) {
    out += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\n";
    out += "\"http://www.w3.org/TR/html4/loose.dtd\">\n";
    out += "<HTML>\n";
    out += "<HEAD>\n";
    if (declaresCharset(setting)) {
        out += "<META http-equiv=\"Content-Type\" content=\"text/html; charset=";
        out += writesUtf8(setting) ? "UTF-8" : "Shift_JIS";
        out += "\">\n";
    }
    out += "<TITLE>";
    out += pageTitle;
    out += "</TITLE>\n";
}

// One indented rule line: six spaces, name, value pieces, ending.
void appendRule(std::string& out, std::string_view name, std::string_view value, std::string_view unit,
                std::string_view end = ";") {
    out += kIndent;
    out += name;
    out += value;
    out += unit;
    out += end;
    out += '\n';
}

void appendFontRules(std::string& out, const Setting& s) {
    // The opening quote comes with the name piece and the closing one with the unit piece, so a
    // font X gives font-family:"X";
    appendRule(out, "font-family:\"", s.fontName, "\"");
    appendRule(out, "font-size:", s.fontSize, "pt");
    // The combined name turns on both flags. A style that matches none of the three names, an
    // empty one included, gives normal weight and normal style.
    const bool bold = s.fontStyle == kBold || s.fontStyle == kBoldItalic;
    const bool italic = s.fontStyle == kItalic || s.fontStyle == kBoldItalic;
    appendRule(out, "font-weight:", bold ? "bold" : "normal", "");
    appendRule(out, "font-style:", italic ? "italic" : "normal", "");
}

// lastEnd is ";}" when the margins are the last rules of their block and ";" when more rules
// follow; a wrong choice would close the block early or leave it open.
void appendMargins(std::string& out, const Setting& s, std::string_view lastEnd) {
    appendRule(out, "margin-top:", s.marginTop, "pt");
    appendRule(out, "margin-left:", s.marginLeft, "pt");
    appendRule(out, "margin-right:", s.marginRight, "pt");
    appendRule(out, "margin-bottom:", s.marginBottom, "pt", lastEnd);
}

void appendSpacing(std::string& out, const Setting& s) {
    // A multiple of the font size is written in CSS as a bare number, so "1.5" with this unit
    // gives line-height:1.5; while another unit is appended as it stands.
    appendRule(out, "line-height:", s.lineSpacing, s.lineSpacingUnit == kTimes ? "" : s.lineSpacingUnit);
    appendRule(out, "letter-spacing:", s.letterSpacing, s.letterSpacingUnit, ";}");
}

void appendStyleRules(std::string& out, const Setting& s) {
    out += "BODY {background-color:#";
    out += s.backColor;
    out += ";\n";
    // Here BODY keeps only the background, centring and margins, and closes after them. Colour,
    // font and spacing move to a TD block, whose own left alignment stops the cells from
    // inheriting the centring.
    if (s.textAlign == "3") {
        appendRule(out, "text-align:center", "", "");
        appendMargins(out, s, ";}");
        out += "TD   {color:#";
        out += s.textColor;
        out += ";\n";
        appendFontRules(out, s);
        appendRule(out, "text-align:left", "", "");
        appendSpacing(out, s);
        return;
    }
    // From here on all rules share the one BODY block, which the ";}" in appendSpacing closes. A
    // textAlign other than "1", "2" or "4" writes no text-align rule.
    appendRule(out, "color:#", s.textColor, "");
    if (s.textAlign == "1") {
        appendRule(out, "text-align:left", "", "");
    } else if (s.textAlign == "2") {
        appendRule(out, "text-align:center", "", "");
    } else if (s.textAlign == "4") {
        appendRule(out, "text-align:right", "", "");
    }
    appendFontRules(out, s);
    appendMargins(out, s, ";");
    appendSpacing(out, s);
}

}  // namespace

// Only these exact strings match: an empty mode or "01" ends in the Failure.
Result<DocumentForm> chooseDocumentForm(std::string_view mode) {
    if (mode == "1") return DocumentForm::StyleSheet;
    if (mode == "2") return DocumentForm::LineBreaks;
    if (mode == "3") return DocumentForm::Paragraphs;
    if (mode == "4") return DocumentForm::Divisions;
    return Failure{std::string(msg::kBadMode)};
}

bool usesTableLayout(DocumentForm form, const Setting& setting) {
    return form == DocumentForm::StyleSheet && setting.textAlign == "3";
}

// The row of the table is chosen by the line end, the column by the form. A style sheet with
// textAlign "3" and fileLineEnds set takes kForms[1][1], a table row ending in CR LF. The returned
// views point at string literals, so they stay valid after the call.
LineForm lineFormFor(DocumentForm form, const Setting& setting, bool fileLineEnds) {
    // Each form with LF, then the same with CR LF.
    static constexpr LineForm kForms[2][5] = {
        {{"<DIV>", "</DIV>\n", "<DIV><BR></DIV>\n"},
         {"<TR><TD>", "</TD></TR>\n", "<TR><TD><BR></TD></TR>\n"},
         {"", "<BR>\n", "<BR>\n"},
         {"<P>", "</P>\n", "<P></P>\n"},
         {"<DIV>", "</DIV>\n", "<DIV></DIV>\n"}},
        {{"<DIV>", "</DIV>\r\n", "<DIV><BR></DIV>\r\n"},
         {"<TR><TD>", "</TD></TR>\r\n", "<TR><TD><BR></TD></TR>\r\n"},
         {"", "<BR>\r\n", "<BR>\r\n"},
         {"<P>", "</P>\r\n", "<P></P>\r\n"},
         {"<DIV>", "</DIV>\r\n", "<DIV></DIV>\r\n"}},
    };
    // Column 4 is the one for Divisions, whose case leaves it as it is. It differs from column 0
    // only for an empty line, which there gets a BR inside the DIV.
    int index = 4;
    switch (form) {
        case DocumentForm::StyleSheet:
            index = usesTableLayout(form, setting) ? 1 : 0;
            break;
        case DocumentForm::LineBreaks:
            index = 2;
            break;
        case DocumentForm::Paragraphs:
            index = 3;
            break;
        case DocumentForm::Divisions:
            break;
    }
    return kForms[fileLineEnds ? 1 : 0][index];
}

namespace {

void appendHeadCp932(std::string& out, DocumentForm form, std::string_view pageTitle,
                     const Setting& setting) {
    appendOpening(out, pageTitle, setting);
    if (form == DocumentForm::StyleSheet) {
        out += "<STYLE TYPE=\"text/css\">\n";
        // The HTML comment marks keep browsers that do not know STYLE from showing the rules as
        // text.
        out += "<!--\n";
        appendStyleRules(out, setting);
        out += "-->\n";
        out += "</STYLE>\n";
    }
    out += "</HEAD>\n";
    out += "<BODY>\n";
    // Without ALIGN the table keeps to the left margin: text-align does not
    // centre a table in the rendering mode this document type selects.
    if (usesTableLayout(form, setting)) out += "<TABLE ALIGN=\"center\">\n";
}

}  // namespace

void appendHead(std::string& out, DocumentForm form, std::string_view pageTitle, const Setting& setting) {
    if (writesUtf8(setting)) {
        // The title and the setting's values are code page 932 text.
        std::string head;
        // The head is built whole in a buffer of its own, so that only these bytes are decoded and
        // not what out already holds. The tags are ASCII and come through the decoding unchanged.
        appendHeadCp932(head, form, pageTitle, setting);
        cp932::decodeAppend(head, out);
        return;
    }
    appendHeadCp932(out, form, pageTitle, setting);
}

// Needs no conversion for a UTF-8 page, since these tags are ASCII and have the same bytes in both
// encodings.
void appendTail(std::string& out, DocumentForm form, const Setting& setting) {
    if (usesTableLayout(form, setting)) out += "</TABLE>\n";
    out += "</BODY>\n";
    out += "</HTML>\n";
}

}  // namespace korimbe
