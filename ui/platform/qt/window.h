// The Qt window behind a plat::Window: a QDialog that tells its owner when
// it ends and when Qt destroys it. For the Qt backend and its tests.
#pragma once

#include <QDialog>

#include "ui/platform/window.h"

namespace plat::detail {

class WindowBackend : public QDialog {
    Q_OBJECT
public:
    WindowBackend(Window& owner, QWidget* parent);
    ~WindowBackend() override;
    Window& owner() const { return m_owner; }

    void done(int result) override;

protected:
    // Before the window ends with result: the owner's own end (CDialog's OnDestroy).
    virtual void ending(int) {}
    void recordEnd(int result) {
        m_owner.m_ended = true;
        m_owner.m_result = result;
    }

private:
    Window& m_owner;
};

}  // namespace plat::detail

namespace plat::qt {

// The QWidget of a window of the platform layer; null once Qt destroyed it.
inline QDialog* window(const Window& w) { return w.backend(); }
// The parent a window made with parent is created under.
inline QWidget* parentWidget(const Window* parent) { return parent ? parent->backend() : nullptr; }

}  // namespace plat::qt
