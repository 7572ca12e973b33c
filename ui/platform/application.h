// What the dialogs ask of the running program beyond their windows: its
// string resources, the events that wait while a long command runs, and a
// block on input meanwhile.
#pragma once

#include <memory>
#include <string>

namespace plat {

class Window;

// The window system for a program that shows windows without runProgram
// (tests, tools): made once, before the first window; argc and argv must
// outlive it.
class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// String resource, UTF-8; empty when there is none.
std::string loadString(int id);

// Handles the events that wait (repaints, a click on a progress window's
// button), then returns; for a command that keeps the program busy.
void processEvents();

// While it lives, no input reaches any window of the program but the one
// allowed: a long command lets the windows repaint, and the user must not
// start another meanwhile. Input is dropped, not held back for later.
class InputBlock {
public:
    explicit InputBlock(const Window& allowed);
    ~InputBlock();
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace plat
