// Not a test: pictures of every dialog and settings page of res/ as the
// Win32 backend makes them, for the documentation (scripts/screenshots-windows):
//   korimbe-win32-screenshots.exe OUT_FOLDER [ICON.ico]
// writes OUT_FOLDER/wine-<name>.bmp for each, and one of a message box,
// whose caption is the program's name (the script runs it as korimbe.exe).
// The dialogs come from createDialog; the rows, texts and choices in them
// are typed in here, as the Linux pictures show them, since the backend has
// no data exchange of its own yet.
// windows.h before the headers that build on it.
#include <windows.h>
//
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cp932/cp932.h"
#include "res/dialog_templates.h"
#include "res/ids.h"
#include "settings/file_messages.h"
#include "ui/platform/win32/dialog_template.h"
#include "ui/platform/win32/message_box.h"

namespace {

using korimbe::win32ui::widen;

struct Picture {
    int dialog;
    const char* name;  // the file's name, without extension
};

// The name of each dialog's picture: the Linux picture's, with "wine-"
// before it.
const Picture kPictures[] = {
    {res::kMainDialog, "main-window"},
    {res::kAboutDialog, "about"},
    {res::kEditDialog, "edit"},
    {res::kDoneDialog, "done-box"},
    {res::kFolderDialog, "folder-dialog"},
    {res::kProgressDialog, "progress"},
    {res::kSaveDialog, "save-name"},
    {res::kModePage, "sheet-mode"},
    {res::kDesignPage, "sheet-font-colour"},
    {res::kFormatPage, "sheet-format"},
    {res::kEncodingPage, "sheet-encoding"},
};

void setText(HWND dialog, int id, const char* utf8) { SetDlgItemTextW(dialog, id, widen(utf8).c_str()); }

void check(HWND dialog, int id) { CheckDlgButton(dialog, id, BST_CHECKED); }

// Selects the entry of a drop-down list that is text exactly.
void choose(HWND dialog, int id, const char* utf8) {
    const std::wstring text = widen(utf8);
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT at = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void addEntries(HWND dialog, int id, std::initializer_list<const char*> entries) {
    for (const char* entry : entries) {
        const std::wstring text = widen(entry);
        SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

void fillFileList(HWND dialog) {
    HWND list = GetDlgItem(dialog, res::ids::main::kFileList);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    RECT client{};
    GetClientRect(list, &client);
    const char* headings[] = {"変換対象ファイル", "変換後のファイル名", "ページのタイトル"};
    for (int i = 0; i < 3; ++i) {
        std::wstring heading = widen(headings[i]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = (client.right - client.left) / 3;
        column.pszText = heading.data();
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    const char* rows[][3] = {
        {"C:\\Users\\hanako\\Documents\\お知らせ.txt", "お知らせ.html", "お知らせ"},
        {"C:\\Users\\hanako\\Documents\\議事録 第3回.txt", "議事録 第3回.html", "議事録 第3回"},
        {"C:\\Users\\hanako\\Documents\\readme.txt", "readme.html", "readme"},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            std::wstring text = widen(rows[r][c]);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = r;
            item.iSubItem = c;
            item.pszText = text.data();
            SendMessageW(list, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW,
                         c == 0 ? 0 : static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
        }
    }
    ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
}

// What the Linux picture of each dialog shows: the installed defaults'
// コリンベDEFAULT on the pages, a few files in the list.
void fill(HWND dialog, int id, HICON icon) {
    namespace ids = res::ids;
    switch (id) {
        case res::kMainDialog:
            fillFileList(dialog);
            setText(dialog, ids::main::kOutputFolder, "C:\\Users\\hanako\\Documents\\YourBox\\");
            addEntries(dialog, ids::main::kSettingList,
                       {"コリンベDEFAULT", "段落モード", "中央揃え", "UTF-8出力"});
            choose(dialog, ids::main::kSettingList, "コリンベDEFAULT");
            break;
        case res::kAboutDialog:
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if ((GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && icon)
                    SendMessageW(c, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
            break;
        case res::kEditDialog:
            setText(dialog, ids::edit::kSourcePath, "C:\\Users\\hanako\\Documents\\議事録 第3回.txt");
            setText(dialog, ids::edit::kOutputName, "議事録 第3回.html");
            setText(dialog, ids::edit::kPageTitle, "議事録 第3回");
            break;
        case res::kDoneDialog:
            setText(dialog, ids::done::kPageCount, "3 ページ");
            break;
        case res::kFolderDialog:
            setText(dialog, ids::folder::kFolder, "C:\\Users\\hanako\\Documents\\");
            setText(dialog, ids::folder::kPatterns, "*.txt;*.TXT");
            check(dialog, ids::folder::kSubfolders);
            break;
        case res::kProgressDialog:
            setText(dialog, ids::progress::kRows, "2 / 3");
            SendDlgItemMessageW(dialog, ids::progress::kBar, PBM_SETPOS, 70, 0);
            break;
        case res::kSaveDialog:
            setText(dialog, ids::save::kSettingName, "新しい設定");
            break;
        case res::kModePage:
            check(dialog, ids::mode::kStyleSheet);
            check(dialog, ids::mode::kHtml);
            for (int box : {ids::mode::kEscapeAmp, ids::mode::kEscapeQuote, ids::mode::kEscapeLt,
                            ids::mode::kEscapeGt, ids::mode::kLinkUrls})
                check(dialog, box);
            break;
        case res::kDesignPage:
            setText(dialog, ids::design::kFontName, "ＭＳ Ｐゴシック");
            setText(dialog, ids::design::kFontStyle, "標準");
            setText(dialog, ids::design::kFontSize, "12");
            setText(dialog, ids::design::kTextColor, "000000");
            setText(dialog, ids::design::kBackColor, "FFFFFF");
            break;
        case res::kFormatPage:
            check(dialog, ids::format::kAlignLeft);
            setText(dialog, ids::format::kMarginTop, "24");
            setText(dialog, ids::format::kMarginLeft, "36");
            setText(dialog, ids::format::kMarginRight, "36");
            setText(dialog, ids::format::kMarginBottom, "24");
            choose(dialog, ids::format::kLineSpacing, "18");
            choose(dialog, ids::format::kLineSpacingUnit, "pt");
            choose(dialog, ids::format::kLetterSpacing, "0");
            choose(dialog, ids::format::kLetterSpacingUnit, "pt");
            break;
        case res::kEncodingPage:
            SendDlgItemMessageW(dialog, ids::encoding::kInput, CB_SETCURSEL, 0, 0);
            SendDlgItemMessageW(dialog, ids::encoding::kOutput, CB_SETCURSEL, 0, 0);
            break;
        default:
            break;
    }
}

// Lets the dialog paint itself.
void pump(DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    MSG message;
    while (GetTickCount() < end) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// The window, frame included, as the screen shows it, in a 24-bit bitmap file.
bool saveBitmap(HWND window, const std::wstring& path) {
    RECT frame{};
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as the file keeps it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!bitmap || !memory) return false;
    HGDIOBJ old = SelectObject(memory, bitmap);
    // From the screen, not PrintWindow: Wine's prints the dialog's background
    // without its controls or frame.
    HDC shown = GetDC(nullptr);
    const bool printed = BitBlt(memory, 0, 0, width, height, shown, frame.left, frame.top, SRCCOPY) != FALSE;
    ReleaseDC(nullptr, shown);
    GdiFlush();
    SelectObject(memory, old);
    DeleteDC(memory);
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD size = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + size;
    bool written = false;
    if (FILE* out = _wfopen(path.c_str(), L"wb")) {
        written = std::fwrite(&header, sizeof header, 1, out) == 1 &&
                  std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                  std::fwrite(bits, 1, size, out) == size;
        written = std::fclose(out) == 0 && written;
    }
    DeleteObject(bitmap);
    return printed && written;
}

// The visible top-level window of this thread, the message box while it
// runs its own loop.
HWND shownWindow() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM into) -> BOOL {
            if (!IsWindowVisible(window)) return TRUE;
            *reinterpret_cast<HWND*>(into) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A message as the window shows one about a source file with a Japanese
// name, through the backend's message box; taken from a timer inside the
// box's own loop, which then presses its OK.
bool pictureOfMessage(const std::wstring& path) {
    static std::wstring target;
    static bool saved = false;
    target = path;
    SetTimer(nullptr, 0, 700, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        HWND box = shownWindow();
        saved = box && saveBitmap(box, target);
        if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    const std::string words = korimbe::cp932::decode(korimbe::msg::cannotOpen("")).utf8;
    korimbe::win32ui::messageBox("C:\\Users\\hanako\\Documents\\議事録 第3回.txt" + words);
    return saved;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: korimbe-win32-screenshots OUT_FOLDER [ICON.ico]\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    HICON icon = argc == 3
                     ? static_cast<HICON>(LoadImageW(nullptr, argv[2], IMAGE_ICON, 32, 32, LR_LOADFROMFILE))
                     : nullptr;
    HICON small = argc == 3
                      ? static_cast<HICON>(LoadImageW(nullptr, argv[2], IMAGE_ICON, 16, 16, LR_LOADFROMFILE))
                      : nullptr;
    std::vector<const res::DialogTemplate*> dialogs;
    for (const res::DialogTemplate& d : res::dialogTemplates()) dialogs.push_back(&d);
    for (const res::DialogTemplate& d : res::sheetTemplates()) dialogs.push_back(&d);
    int status = 0;
    for (const res::DialogTemplate* dialog : dialogs) {
        const char* name = nullptr;
        for (const Picture& picture : kPictures)
            if (picture.dialog == dialog->id) name = picture.name;
        // A new dialog is pictured too, once it has a name here.
        if (!name) {
            std::fprintf(stderr, "korimbe-win32-screenshots: dialog %d has no picture name\n", dialog->id);
            status = 1;
            continue;
        }
        HWND window = korimbe::win32ui::createDialog(
            *dialog, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        const std::wstring path = folder + L"\\wine-" + widen(name) + L".bmp";
        if (!window) {
            std::fprintf(stderr, "korimbe-win32-screenshots: dialog %d not made (error %lu)\n", dialog->id,
                         GetLastError());
            status = 1;
            continue;
        }
        if (small) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
        fill(window, dialog->id, icon);
        SetWindowPos(window, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        // Every picture with the caption of the active window.
        SetForegroundWindow(window);
        UpdateWindow(window);
        pump(400);
        if (!saveBitmap(window, path)) {
            std::fprintf(stderr, "korimbe-win32-screenshots: dialog %d not captured\n", dialog->id);
            status = 1;
        }
        DestroyWindow(window);
    }
    if (!pictureOfMessage(folder + L"\\wine-message-japanese-path.bmp")) {
        std::fprintf(stderr, "korimbe-win32-screenshots: the message box not captured\n");
        status = 1;
    }
    return status;
}
