/*
 * Runs a platform window on a QDialog and keeps the two in step, whichever goes first. An end,
 * whether from EndDialog or from Qt, passes through WindowBackend::done, which lets the owner act,
 * records the result and then closes the dialog. runModal clears that record, prepares the window
 * and returns the recorded result. Without a backend the visibility, caption and place calls do
 * nothing or give empty values.
 */
#include "ui/platform/qt/window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "ui/platform/qt/text.h"

namespace plat {

namespace detail {

WindowBackend::WindowBackend(Window& owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

// Qt destroys a window with its parent: the owner then holds none.
WindowBackend::~WindowBackend() {
    if (m_owner.m_backend == this) m_owner.m_backend = nullptr;
}

void WindowBackend::done(int result) {
    ending(result);
    recordEnd(result);
    QDialog::done(result);
}

}  // namespace detail

// The backend's destructor writes null to m_backend through its owner, so it has to run while the
// members still stand.
Window::~Window() { delete m_backend; }

void Window::EndDialog(int result) {
    // Recorded first, so that a window without a backend still counts as ended.
    m_ended = true;
    m_result = result;
    if (m_backend) m_backend->done(result);  // a window that keeps something when it ends sees every end
}

void Window::show() {
    if (m_backend) m_backend->show();
}

void Window::hide() {
    if (m_backend) m_backend->hide();
}

bool Window::isVisible() const { return m_backend && m_backend->isVisible(); }

std::string Window::caption() const { return m_backend ? qt::utf8(m_backend->windowTitle()) : std::string(); }

// The frame's corner, as move() takes it, and the size inside the frame.
WindowPlace Window::place() const {
    if (!m_backend) return {};
    return {m_backend->x(), m_backend->y(), m_backend->width(), m_backend->height()};
}

void Window::setPlace(const WindowPlace& place) {
    QDialog* w = m_backend;
    if (!w) return;
    QRect wanted(place.x, place.y, place.width, place.height);
    if (w->minimumSize() == w->maximumSize()) wanted.setSize(w->size());
    const QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        const QSize frame = w->frameGeometry().size() - w->geometry().size();
        wanted.setSize(wanted.size() + frame);
        // With room from 0 to 1919 and a framed width of 816 the left edge may reach 1103, so 1500
        // becomes 1103. For a window wider than the screen, max keeps the bounds in order.
        wanted.moveLeft(
            std::clamp(wanted.left(), room.left(), std::max(room.left(), room.right() - wanted.width())));
        wanted.moveTop(
            std::clamp(wanted.top(), room.top(), std::max(room.top(), room.bottom() - wanted.height())));
    }
    if (w->minimumSize() != w->maximumSize()) w->resize(QSize(place.width, place.height));
    w->move(wanted.topLeft());
}

int Window::runModal(const std::function<void()>& prepare) {
    m_ended = false;
    m_result = -1;
    QDialog* w = m_backend;
    // setParent without the flags would turn the dialog into a child widget inside its owner.
    if (!w->parentWidget()) {
        // Owned by the active window, as a window created without a parent is.
        if (QWidget* owner = QApplication::activeWindow(); owner && owner != w)
            w->setParent(owner, w->windowFlags());
    }
    w->setWindowModality(Qt::ApplicationModal);
    prepare();
    // prepare may already have ended the window, which is then not shown.
    if (m_ended) return m_result;
    if (ModalHook::active()) {
        w->show();
        ModalHook::answer(*this);
        if (!m_ended) {
            ModalHook::problem(promptDescription() + " was left open by its answer");
            EndDialog(2);
        }
        w->hide();
        return m_result;
    }
    w->exec();
    return m_result;
}

}  // namespace plat
