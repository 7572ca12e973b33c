// The program's texts, written in UTF-8 and stored as code page 932 while
// compiling, against the C library's converter.
#include "convert/messages.h"

#include <gtest/gtest.h>

#include "iconv_support.h"
#include "settings/messages.h"
#include "settings/setting.h"

namespace {

using namespace korimbe;

// Each stored text is compared with its UTF-8 twin converted at run time. The cases cover fixed
// texts and those put together around a name or path. Field labels start with "//", which
// substr(2) takes off before the label goes into a message.
TEST(ProgramTexts, AreTheCodePage932FormOfTheirUtf8) {
    test::Iconv toCp932("CP932", "UTF-8");
    const struct {
        std::string stored;
        const char* utf8;
    } cases[] = {
        {msg::cannotOpen("korim2.ini "), "korim2.ini がオープンできませんでした"},
        {msg::updateError("korim1.ini"), "korim1.ini を更新中にエラーが発生しました"},
        {msg::settingNotFound("A"),
         "設定名Aの設定内容が見つかりませんでした\n現在の設定名を一度削除することをお勧めします"},
        {msg::unusableField(kSettingFields[0].label.substr(2), true, msg::kEmptyText),
         "設定名に使えない名前です: 空です"},
        {msg::unusableField("x", false, ""), "xに使えない値です: "},
        {std::string(msg::kStartOrEnd), "「START」と「END」は使えません"},
        {std::string(msg::kLabelStart), "「//」で始まるものは使えません"},
        {std::string(msg::kHoldsLineFeed), "改行を含んでいます"},
        {std::string(msg::kHoldsEndOfText), "文字コード 1A を含んでいます"},
        {msg::sameAsSourceFailure("o").message, "oは変換元のファイルと同じファイルのため作成できません"},
        {msg::writeFailure("o", 0).message, "oの書き込み中にエラーが発生しました"},
        {msg::readFailure("s", 0).message, "sの読み込み中にエラーが発生しました"},
        {std::string(msg::kBadMode), "モードの振り分け処理で不正な値を読み込みました"},
        {std::string(kDefaultSettingName), "コリンベDEFAULT"},
        {std::string(kSettingFields[9].label), "//半角カナ変換"},
        {std::string(kSettingFields[16].label), "//テキスト配置"},
    };
    // The converter returns an optional, and an empty one equals no string, so a twin that code
    // page 932 cannot hold fails here as well.
    for (const auto& c : cases) EXPECT_EQ(toCp932(c.utf8), c.stored) << c.utf8;
}

// The parts of a failure that names a file put the whole message back together.
TEST(ProgramTexts, FailuresKeepThePathApart) {
    const std::string path = "/tmp/\xE8\xA9\xA6.txt";  // a UTF-8 file name
    // These carry real error numbers while the expected texts below are built with 0, so equality
    // also shows that the number stays out of the message.
    const Failure failures[] = {msg::cannotOpenFile(path, 13), msg::writeFailure(path, 28),
                                msg::readFailure(path, 5), msg::sameAsSourceFailure(path)};
    const std::string texts[] = {msg::cannotOpen(path), msg::writeFailure(path, 0).message,
                                 msg::readFailure(path, 0).message, msg::sameAsSourceFailure(path).message};
    // The path opens each message, so nothing stands before it and the rest begins at path.size(),
    // here byte 12. The path's UTF-8 bytes must come through unconverted.
    for (std::size_t i = 0; i < std::size(failures); ++i) {
        EXPECT_EQ(texts[i], failures[i].message);
        EXPECT_EQ(path, failures[i].path());
        EXPECT_EQ("", failures[i].textBeforePath());
        EXPECT_EQ(texts[i].substr(path.size()), failures[i].textAfterPath());
    }
    EXPECT_EQ(13, failures[0].error);
    // The message has a space after the file name, but path() must give the name without it.
    const Failure store = msg::cannotOpenStoreFile("korim2.ini", 2);
    EXPECT_EQ(msg::cannotOpen("korim2.ini "), store.message);
    EXPECT_EQ("korim2.ini", store.path());
    EXPECT_EQ(2, store.error);
}

}  // namespace
