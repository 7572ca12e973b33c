// Not a test: pictures of the window's dialogs as the program shows them on
// the Win32 backend, for the documentation (scripts/screenshots-windows):
//   korimbe-win32-screenshots.exe OUT_FOLDER
// writes OUT_FOLDER/wine-<name>.bmp for each, named as the Linux pictures
// are with "wine-" before. The dialogs are the program's own classes, filled
// as the Linux pictures fill them: the main window with a few rows, the
// settings sheet it opens on the default setting, one picture a page. Each
// modal one is taken from the modal hook's answer, once it is built and
// initialised. The settings files are read from the program's folder (the
// script puts the Windows package's there), and the message box's caption
// is the program's name (the script runs it as korimbe.exe).
// windows.h before the headers that build on it.
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

#include "cp932/cp932.h"
#include "res/ids.h"
#include "settings/file_messages.h"
#include "settings/program_folder.h"
#include "ui/dialog_save.h"
#include "ui/main_dialog.h"
#include "ui/platform/modal_hook.h"
#include "ui/platform/win32/backend.h"
#include "ui/platform/win32/dialog_template.h"
#include "ui/platform/win32/message_box.h"
#include "ui/sheet.h"
#include "ui/small_dialogs.h"

namespace {

using korimbe::win32ui::widen;
using plat::ModalHook;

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

HWND windowOf(const plat::Window& w) { return w.backend() ? w.backend()->window() : nullptr; }

// Shows the window in front, lets it paint, and saves it as OUT/wine-name.bmp.
class Camera {
public:
    explicit Camera(std::wstring folder) : m_folder(std::move(folder)) {}
    int status() const { return m_status; }
    void fail(const std::string& what) {
        std::fprintf(stderr, "korimbe-win32-screenshots: %s\n", what.c_str());
        m_status = 1;
    }
    void take(const plat::Window& shown, const char* name) {
        HWND window = windowOf(shown);
        if (!window) return fail(std::string(name) + ": no window");
        SetWindowPos(window, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        // Every picture with the caption of the active window.
        SetForegroundWindow(window);
        UpdateWindow(window);
        pump(500);
        if (!saveBitmap(window, path(name))) fail(std::string(name) + ": not captured");
    }
    // A modal dialog of class T, taken from the hook's answer and cancelled.
    template <class T>
    void takeModal(T& dialog, const char* name) {
        ModalHook::expect<T>([this, name](T& d) {
            take(d, name);
            d.EndDialog(2);
        });
        dialog.DoModal();
    }
    std::wstring path(const char* name) const { return m_folder + L"\\wine-" + widen(name) + L".bmp"; }

private:
    std::wstring m_folder;
    int m_status = 0;
};

const char* const kDocuments = "C:\\Users\\hanako\\Documents\\";

// The settings sheet as 設定の変更 opens it on the default setting with a row
// selected (プレビュー beside OK), one picture a page.
void takeSheet(Camera& camera, CMainDlg& dlg) {
    const char* const names[] = {"sheet-mode", "sheet-font-colour", "sheet-format", "sheet-encoding"};
    for (int page = 0; page < 4; ++page) {
        ModalHook::expect<Cmypsheet>([&camera, &names, page](Cmypsheet& s) {
            s.SetActivePage(page);
            camera.take(s, names[page]);
            s.EndDialog(2);
        });
        if (!dlg.clickButton(res::ids::main::kChangeSettings)) camera.fail("設定の変更 not clicked");
    }
}

void takeMainWindow(Camera& camera) {
    const std::string documents = kDocuments;
    CMainDlg dlg(WindowFolders{korimbe::programFolder(), documents + "YourBox\\"});
    dlg.Create();
    dlg.AddDroppedFiles(
        {documents + "お知らせ.txt", documents + "議事録 第3回.txt", documents + "readme.txt"});
    const plat::ListView list = dlg.listView(res::ids::main::kFileList);
    if (list.rowCount() != 3) camera.fail("main-window: the rows were not added");
    list.setRowSelected(1, true);
    dlg.show();
    if (!list.isRowSelected(1)) camera.fail("main-window: the second row is not selected");
    // The list shows its selection while it has the focus, as after a click on the row.
    SetForegroundWindow(windowOf(dlg));
    SetFocus(GetDlgItem(windowOf(dlg), res::ids::main::kFileList));
    camera.take(dlg, "main-window");

    // The item edit dialog on the selected row, as Edit opens it.
    CmydlgEdit edit;
    edit.m_sourcePath = list.text(1, 0);
    edit.m_outputName = list.text(1, 1);
    edit.m_pageTitle = list.text(1, 2);
    camera.takeModal(edit, "edit");
    takeSheet(camera, dlg);
    dlg.EndDialog(2);
}

void takeSmallDialogs(Camera& camera) {
    CAboutDlg about;
    camera.takeModal(about, "about");
    CmydlgDone done;
    done.m_pageCount = "3 ページ";
    camera.takeModal(done, "done-box");
    CmydlgFolder folder;
    folder.m_folder = kDocuments;
    folder.m_patterns = "*.txt;*.TXT";
    folder.m_subfolders = 1;
    camera.takeModal(folder, "folder-dialog");
    CmydlgSave save;
    save.m_settingName = korimbe::cp932::encode("新しい設定").value();
    camera.takeModal(save, "save-name");
    // The progress window is modeless: a run shows it over the main window.
    CmydlgProgress progress;
    progress.Create();
    progress.showRows(2, 3);
    progress.showFraction(0.7);
    progress.show();
    camera.take(progress, "progress");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korimbe-win32-screenshots OUT_FOLDER\n");
        return 2;
    }
    Camera camera(argv[1]);
    ModalHook::start();
    takeMainWindow(camera);
    takeSmallDialogs(camera);
    // A page that cannot read its setting says so in a message box: any
    // prompt besides the ones answered above is a fault in the pictures.
    for (const std::string& problem : ModalHook::finish()) camera.fail(problem);
    if (!pictureOfMessage(camera.path("message-japanese-path"))) camera.fail("the message box not captured");
    return camera.status();
}
