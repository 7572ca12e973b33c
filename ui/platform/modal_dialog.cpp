#include "ui/platform/modal_dialog.h"

#include <QApplication>

namespace plat {

void ModalDialog::EndDialog(int result) {
    recordEnd(result);
    done(result);  // a window that keeps something when it ends sees every end
}

int ModalDialog::runModal(const std::function<void()>& prepare) {
    m_ended = false;
    m_result = -1;
    if (!parentWidget()) {
        // Owned by the active window, as a window created without a parent is.
        if (QWidget* owner = QApplication::activeWindow(); owner && owner != this)
            setParent(owner, windowFlags());
    }
    setWindowModality(Qt::ApplicationModal);
    prepare();
    // If prepare already called EndDialog, the window is not shown and no queued answer is used
    // up.
    if (m_ended) return m_result;
    if (ModalHook::active()) {
        show();
        ModalHook::answer(*this);
        if (!m_ended) {
            ModalHook::problem(QStringLiteral("%1 was left open by its answer").arg(promptDescription()));
            EndDialog(2);
        }
        hide();
        return m_result;
    }
    exec();
    return m_result;
}

}  // namespace plat
