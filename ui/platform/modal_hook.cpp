/*
 * Keeps a queue of expected answers and hands each arriving prompt to the one at its front.
 * Problems are collected as text instead of stopping the run, and finish() returns them.
 * Everything lives in one static State without a lock, which start() and finish() replace as a
 * whole.
 */
#include "ui/platform/modal_hook.h"

#include <deque>
#include <utility>

namespace plat {

namespace {

struct Expected {
    std::string what;
    ModalHook::Answer answer;
};

struct State {
    bool active = false;
    std::deque<Expected> queue;
    std::vector<std::string> problems;
    std::vector<std::string> messages;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void ModalHook::start() {
    state() = State{};
    state().active = true;
}

std::vector<std::string> ModalHook::finish() {
    State& s = state();
    for (const Expected& e : s.queue) s.problems.push_back("expected prompt never came: " + e.what);
    // Moved out first, because the reset on the next line clears the list.
    std::vector<std::string> problems = std::move(s.problems);
    s = State{};
    return problems;
}

bool ModalHook::active() { return state().active; }

void ModalHook::expectMessage(const std::string& text) {
    push(text.empty() ? std::string("a message box") : "message box \"" + text + "\"", [text](Prompt& p) {
        // Read when the prompt arrives, not when it is queued, so it is the text of the box being
        // answered.
        const std::string shown = state().messages.empty() ? std::string() : state().messages.back();
        if (!p.promptDescription().starts_with("message box")) {
            problem("expected a message box, got " + p.promptDescription());
        } else if (!text.empty() && shown != text) {
            problem("expected message \"" + text + "\", shown \"" + shown + "\"");
        }
        p.answerByDefault();
    });
}

std::vector<std::string> ModalHook::shownMessages() { return state().messages; }

void ModalHook::answer(Prompt& prompt) {
    State& s = state();
    if (s.queue.empty()) {
        problem("unexpected prompt: " + prompt.promptDescription());
        prompt.answerByDefault();
        return;
    }
    Expected next = std::move(s.queue.front());
    // The entry leaves the queue before its answer runs: an answer may raise another prompt, which
    // must find the following entry at the front.
    s.queue.pop_front();
    next.answer(prompt);
}

void ModalHook::recordMessage(const std::string& text) { state().messages.push_back(text); }

void ModalHook::problem(const std::string& text) { state().problems.push_back(text); }

void ModalHook::push(const std::string& what, Answer answer) {
    state().queue.push_back(Expected{what, std::move(answer)});
}

}  // namespace plat
