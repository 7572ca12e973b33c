// Answering prompts without a user: message boxes, modal dialogs and the file
// chooser all pass through ModalHook::answer when the hook is started. Tests
// queue the answers they expect, in order:
//
//   plat::ModalHook::start();
//   plat::ModalHook::expectMessage("変換後のファイル名を入力してください");
//   plat::ModalHook::expect<CmydlgEdit>([](CmydlgEdit& d) { d.clickButton(1016); });
//   ...
//   std::vector<std::string> problems = plat::ModalHook::finish();  // must be empty
//
// A dialog's answer runs after the dialog is built and initialised; it may
// drive the widgets and must end the dialog (EndDialog or a button). A prompt
// that nobody expected, an answer of the wrong kind, a dialog left open and
// an expectation that never came are all reported by finish().
// Without start() nothing changes: prompts run their own modal loops.
#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace plat {

// Anything that waits for the user's answer.
class Prompt {
public:
    virtual ~Prompt() = default;
    // For reports: e.g. "message box \"...\"" or "dialog 129".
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
    // The next prompt is a T (a dialog class, FileOpenDialog, ...).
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

    // Every message box text shown since start(), fatal ones included.
    static std::vector<std::string> shownMessages();

    // Called by prompts while the hook is active.
    static void answer(Prompt& prompt);
    static void recordMessage(const std::string& text);
    static void problem(const std::string& text);

private:
    static void push(const std::string& what, Answer answer);
};

}  // namespace plat
