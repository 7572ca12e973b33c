// What a dialog and a property sheet share as modal windows: the result
// given to EndDialog, and the one modal sequence both run. A window made
// without a parent is owned by the active window while it is shown; it is
// application modal; with the ModalHook started, the built and prepared
// window is handed to the queued answer instead of running exec().
#pragma once

#include <QDialog>
#include <functional>

#include "ui/platform/modal_hook.h"

namespace plat {

class ModalDialog : public QDialog, public Prompt {
    Q_OBJECT
public:
    void EndDialog(int result);
    bool isEnded() const { return m_ended; }
    int modalResult() const { return m_result; }

protected:
    explicit ModalDialog(QWidget* parent) : QDialog(parent) {}

    // prepare builds what the window shows first (it may end the window);
    // returns the value given to EndDialog.
    int runModal(const std::function<void()>& prepare);
    // Records a result that QDialog itself is about to act on.
    void recordEnd(int result) {
        m_ended = true;
        m_result = result;
    }

private:
    bool m_ended = false;
    int m_result = -1;
};

// Any window the platform shows modally: a dialog or a property sheet.
using Window = ModalDialog;

}  // namespace plat
