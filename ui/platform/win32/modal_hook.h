// Answering prompts without a user on Win32: the same promise as the Qt
// backend's ModalHook, in UTF-8 and standard C++, for the Windows pieces
// until the platform layer's neutral hook is shared by both backends. Tests
// queue the answers they expect, in order:
//
//   win32ui::ModalHook::start();
//   win32ui::ModalHook::expectMessage("変換後のファイル名を入力してください");
//   win32ui::ModalHook::expect<FileOpenDialog>([](FileOpenDialog& d) { d.choose({path}); });
//   ...
//   std::vector<std::string> problems = win32ui::ModalHook::finish();  // must be empty
//
// A prompt that nobody expected, an answer of the wrong kind, a window left
// open by its answer and an expectation that never came are all reported by
// finish(). Without start() nothing changes: prompts run their own loops.
#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace korimbe::win32ui {

// Anything that waits for the user's answer.
class Prompt {
public:
    virtual ~Prompt() = default;
    // For reports: e.g. "message box \"...\"" or "property sheet \"設定\"".
    virtual std::string promptDescription() const = 0;
    // The answer given when the hook has none: OK for a message box, cancel
    // for everything else.
    virtual void answerByDefault() = 0;
};

class ModalHook {
public:
    using Answer = std::function<void(Prompt&)>;

    static void start();
    // Stops the hook; returns every problem seen, empty when all went as expected.
    static std::vector<std::string> finish();
    static bool active();

    // The next prompt is a message box; when text is given it must be that text.
    static void expectMessage(const std::string& text = {});
    // The next prompt is a T.
    template <class T>
    static void expect(std::function<void(T&)> answer) {
        push(typeid(T).name(), [answer](Prompt& p) {
            if (T* t = dynamic_cast<T*>(&p)) {
                answer(*t);
            } else {
                problem("expected another kind of prompt, got " + p.promptDescription());
                p.answerByDefault();
            }
        });
    }

    // Every message box text shown since start().
    static std::vector<std::string> shownMessages();

    // Called by prompts while the hook is active.
    static void answer(Prompt& prompt);
    static void recordMessage(const std::string& text);
    static void problem(const std::string& text);

private:
    static void push(const std::string& what, Answer answer);
};

}  // namespace korimbe::win32ui
