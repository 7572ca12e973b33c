#include "convert/page/document.h"

#include "cp932/cp932.h"

namespace korimbe {

namespace {

constexpr std::string_view kIndent = "      ";

// The head up to the title's text, in code page 932.
void appendBeforeTitle(std::string& out, const ConversionOptions& options) {
    out += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\n";
    out += "\"http://www.w3.org/TR/html4/loose.dtd\">\n";
    out += "<HTML>\n";
    out += "<HEAD>\n";
    if (options.declareCharset) {
        out += "<META http-equiv=\"Content-Type\" content=\"text/html; charset=";
        out += options.utf8Page ? "UTF-8" : "Shift_JIS";
        out += "\">\n";
    }
    out += "<TITLE>";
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

void appendFontRules(std::string& out, const StyleTexts& s) {
    appendRule(out, "font-family:\"", s.fontName, "\"");
    appendRule(out, "font-size:", s.fontSize, "pt");
    appendRule(out, "font-weight:", s.bold ? "bold" : "normal", "");
    appendRule(out, "font-style:", s.italic ? "italic" : "normal", "");
}

void appendMargins(std::string& out, const StyleTexts& s, std::string_view lastEnd) {
    appendRule(out, "margin-top:", s.marginTop, "pt");
    appendRule(out, "margin-left:", s.marginLeft, "pt");
    appendRule(out, "margin-right:", s.marginRight, "pt");
    appendRule(out, "margin-bottom:", s.marginBottom, "pt", lastEnd);
}

void appendSpacing(std::string& out, const StyleTexts& s) {
    appendRule(out, "line-height:", s.lineSpacing, s.lineSpacingUnit);
    appendRule(out, "letter-spacing:", s.letterSpacing, s.letterSpacingUnit, ";}");
}

void appendStyleRules(std::string& out, const ConversionOptions& options) {
    const StyleTexts& s = options.style;
    out += "BODY {background-color:#";
    out += s.backColor;
    out += ";\n";
    if (options.align == TextAlign::CentredBlock) {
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
    appendRule(out, "color:#", s.textColor, "");
    if (options.align == TextAlign::Left) {
        appendRule(out, "text-align:left", "", "");
    } else if (options.align == TextAlign::Centre) {
        appendRule(out, "text-align:center", "", "");
    } else if (options.align == TextAlign::Right) {
        appendRule(out, "text-align:right", "", "");
    }
    appendFontRules(out, s);
    appendMargins(out, s, ";");
    appendSpacing(out, s);
}

}  // namespace

LineForm lineFormFor(const ConversionOptions& options, bool fileLineEnds) {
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
    int index = 4;
    switch (options.form) {
        case DocumentForm::StyleSheet:
            index = options.tableLayout() ? 1 : 0;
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

// The head from the end of the title's text on, in code page 932.
void appendAfterTitle(std::string& out, const ConversionOptions& options) {
    out += "</TITLE>\n";
    if (options.form == DocumentForm::StyleSheet) {
        out += "<STYLE TYPE=\"text/css\">\n";
        out += "<!--\n";
        appendStyleRules(out, options);
        out += "-->\n";
        out += "</STYLE>\n";
    }
    out += "</HEAD>\n";
    out += "<BODY>\n";
    // Without ALIGN the table keeps to the left margin: text-align does not
    // centre a table in the rendering mode this document type selects.
    if (options.tableLayout()) out += "<TABLE ALIGN=\"center\">\n";
}

}  // namespace

void appendHead(std::string& out, const ConversionOptions& options, std::string_view pageTitle) {
    if (!options.utf8Page) {
        appendBeforeTitle(out, options);
        out += cp932::encodeWithReferences(pageTitle);
        appendAfterTitle(out, options);
        return;
    }
    // The setting's values are code page 932 text; the title is kept as given.
    std::string part;
    appendBeforeTitle(part, options);
    cp932::decodeAppend(part, out);
    out += pageTitle;
    part.clear();
    appendAfterTitle(part, options);
    cp932::decodeAppend(part, out);
}

void appendTail(std::string& out, const ConversionOptions& options) {
    if (options.tableLayout()) out += "</TABLE>\n";
    out += "</BODY>\n";
    out += "</HTML>\n";
}

}  // namespace korimbe
