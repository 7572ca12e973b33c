// Control ids of the dialog templates, one namespace per dialog (ids repeat
// from one dialog to the next). The numbers are the controls' objectNames.
#pragma once

namespace res::ids {

// Every dialog: the standard OK and cancel commands (Escape and the close box send kCancel).
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;

namespace main {
inline constexpr int kProgress = 1002;
inline constexpr int kFileList = 1005;
inline constexpr int kCreate = 1006;
inline constexpr int kAddFiles = 1007;
inline constexpr int kOutputFolder = 1008;
inline constexpr int kChangeSettings = 1009;
inline constexpr int kSettingList = 1010;
inline constexpr int kDeleteSetting = 1011;
inline constexpr int kRemoveFromList = 1016;
inline constexpr int kEditItems = 1044;
inline constexpr int kBrowseOutputFolder = 1060;
inline constexpr int kAbout = 16;  // the system command of the About item
}  // namespace main

namespace done {
inline constexpr int kPageCount = 1090;
}  // namespace done

namespace folder {
inline constexpr int kFolder = 1070;
inline constexpr int kBrowse = 1071;
inline constexpr int kPatterns = 1072;
inline constexpr int kSubfolders = 1073;
}  // namespace folder

namespace progress {
inline constexpr int kRows = 1080;
inline constexpr int kBar = 1081;
}  // namespace progress

namespace edit {
inline constexpr int kOutputName = 1013;
inline constexpr int kPageTitle = 1014;
inline constexpr int kOk = 1015;
inline constexpr int kCancel = 1016;
inline constexpr int kSourcePath = 1017;
}  // namespace edit

namespace save {
inline constexpr int kSettingName = 1045;
}  // namespace save

namespace mode {
inline constexpr int kStyleSheet = 1017;
inline constexpr int kLineBreaks = 1018;
inline constexpr int kParagraphs = 1020;
inline constexpr int kDivisions = 1021;
inline constexpr int kHtml = 1046;
inline constexpr int kHtm = 1047;
inline constexpr int kUpperCase = 1048;
inline constexpr int kEscapeAmp = 1022;
inline constexpr int kEscapeQuote = 1023;
inline constexpr int kEscapeLt = 1024;
inline constexpr int kEscapeGt = 1025;
inline constexpr int kWidenKana = 1026;
inline constexpr int kLinkUrls = 1027;
inline constexpr int kModeFrame = 1049;
inline constexpr int kExtensionFrame = 1050;
inline constexpr int kSpecialsFrame = 1051;
}  // namespace mode

namespace design {
inline constexpr int kTextColorButton = 1020;
inline constexpr int kBackColorButton = 1021;
inline constexpr int kTextColor = 1022;
inline constexpr int kBackColor = 1023;
inline constexpr int kFontName = 1024;
inline constexpr int kFontStyle = 1025;
inline constexpr int kFontSize = 1026;
inline constexpr int kChangeFont = 1027;
inline constexpr int kTextSwatch = 1033;
inline constexpr int kBackSwatch = 1034;
}  // namespace design

namespace format {
inline constexpr int kAlignLeft = 1035;
inline constexpr int kAlignCentre = 1036;
inline constexpr int kAlignCentreIndent = 1019;
inline constexpr int kAlignRight = 1020;
inline constexpr int kMarginTop = 1037;
inline constexpr int kMarginBottom = 1038;
inline constexpr int kMarginLeft = 1039;
inline constexpr int kMarginRight = 1040;
inline constexpr int kLineSpacing = 1041;
inline constexpr int kLetterSpacing = 1042;
inline constexpr int kMarginTopArrows = 1043;
inline constexpr int kMarginLeftArrows = 1044;
inline constexpr int kMarginRightArrows = 1045;
inline constexpr int kMarginBottomArrows = 1046;
inline constexpr int kLineSpacingUnit = 1047;
inline constexpr int kLetterSpacingUnit = 1048;
}  // namespace format

namespace encoding {
inline constexpr int kInput = 1052;
inline constexpr int kOutput = 1053;
inline constexpr int kDeclareCharset = 1054;
inline constexpr int kLinkHttps = 1055;
}  // namespace encoding

}  // namespace res::ids
