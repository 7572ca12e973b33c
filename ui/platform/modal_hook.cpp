/*
 * Keeps one process-wide queue of expected prompts, with the problems and message texts gathered
 * along the way. Each prompt that reaches answer takes the front expectation and runs it;
 * mismatches are noted as problems rather than stopping the run. finish adds the expectations
 * still queued and returns the whole list.
 */
#include "ui/platform/modal_hook.h"

#include <deque>
#include <utility>

namespace plat {

namespace {

struct Expected {
    QString what;
    ModalHook::Answer answer;
};

struct State {
    bool active = false;
    std::deque<Expected> queue;
    QStringList problems;
    QStringList messages;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void ModalHook::start() {
    // A fresh state drops whatever an earlier run left queued or recorded.
    state() = State{};
    state().active = true;
}

QStringList ModalHook::finish() {
    State& s = state();
    for (const Expected& e : s.queue)
        s.problems << QStringLiteral("expected prompt never came: %1").arg(e.what);
    // Moved out before the reset below, which clears the state's own list.
    QStringList problems = std::move(s.problems);
    s = State{};
    return problems;
}

bool ModalHook::active() { return state().active; }

void ModalHook::expectMessage(const QString& text) {
    push(text.isEmpty() ? QStringLiteral("a message box") : QStringLiteral("message box \"%1\"").arg(text),
         [text](Prompt& p) {
             const QString shown = state().messages.isEmpty() ? QString() : state().messages.back();
             if (!p.promptDescription().startsWith(QLatin1String("message box"))) {
                 problem(QStringLiteral("expected a message box, got %1").arg(p.promptDescription()));
             } else if (!text.isEmpty() && shown != text) {
                 problem(QStringLiteral("expected message \"%1\", shown \"%2\"").arg(text, shown));
             }
             // Given even after a mismatch, so the prompt still gets an answer.
             p.answerByDefault();
         });
}

QStringList ModalHook::shownMessages() { return state().messages; }

void ModalHook::answer(Prompt& prompt) {
    State& s = state();
    if (s.queue.empty()) {
        problem(QStringLiteral("unexpected prompt: %1").arg(prompt.promptDescription()));
        prompt.answerByDefault();
        return;
    }
    // Taken off the queue before it runs: an answer may open another prompt, which must meet the
    // next expectation.
    Expected next = std::move(s.queue.front());
    s.queue.pop_front();
    next.answer(prompt);
}

void ModalHook::recordMessage(const QString& text) { state().messages << text; }

void ModalHook::problem(const QString& text) { state().problems << text; }

void ModalHook::push(const QString& what, Answer answer) {
    state().queue.push_back(Expected{what, std::move(answer)});
}

}  // namespace plat
