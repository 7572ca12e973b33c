/*
 * Wraps the QApplication, forwards string loading and event processing to it, and can block user
 * input to every window but one. The block is an application-wide event filter that lasts as long
 * as its InputBlock object, so input returns when that object is destroyed.
 */
#include "ui/platform/application.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "res/templates.h"
#include "ui/platform/qt/window.h"

namespace plat {

struct Application::State {
    // argc stays a reference all the way down because QApplication keeps using it; the caller's
    // variable must outlive this object.
    State(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

Application::Application(int& argc, char** argv) : m_state(std::make_unique<State>(argc, argv)) {}

Application::~Application() = default;

std::string loadString(int id) { return res::loadString(id).toStdString(); }

void processEvents() { QCoreApplication::processEvents(); }

namespace {

class InputFilter : public QObject {
public:
    explicit InputFilter(const QWidget* allowed) : m_allowed(allowed) { qApp->installEventFilter(this); }
    ~InputFilter() override { qApp->removeEventFilter(this); }

protected:
    // Returning true swallows the event. Input reaches the native QWindow before the widgets in
    // it, so both the allowed window's widgets and its window handle are let through. A separate
    // top-level window, even one owned by the allowed window, is blocked.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == m_allowed)
            return false;
        if (watched == m_allowed->windowHandle()) return false;
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::InputMethod:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
            case QEvent::TabletMove:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return true;
            // Painting, timers and the like still pass, so blocked windows keep redrawing.
            default:
                return false;
        }
    }

private:
    const QWidget* m_allowed;
};

}  // namespace

struct InputBlock::State {
    explicit State(const QWidget* allowed) : filter(allowed) {}
    InputFilter filter;
};

InputBlock::InputBlock(const Window& allowed) : m_state(std::make_unique<State>(allowed.backend())) {}

InputBlock::~InputBlock() = default;

}  // namespace plat
