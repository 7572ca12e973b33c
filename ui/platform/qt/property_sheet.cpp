/*
 * Runs a tabbed dialog whose pages are dialogs too, each created when it is first activated. The
 * sheet holds the page list and the active index, while its Qt window holds the tabs, the frame
 * and the buttons and passes clicks and keys back to the sheet. Pages belong in the sheet before
 * the modal run, because the window is laid out once from their sizes and only then is the start
 * page activated. The active page can refuse a page change or OK. OK and Cancel reach only the
 * pages already created and end the dialog with 1 or 2.
 */
#include "ui/platform/qt/property_sheet.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabBar>

#include "res/templates.h"
#include "ui/platform/qt/dialog.h"
#include "ui/platform/qt/text.h"

namespace plat {

// ---- CPropertyPage

CPropertyPage::CPropertyPage(int templateId) : CDialog(templateId) {}

std::string CPropertyPage::caption() const { return Window::caption(); }

// The sheet calls this on every activation, not just the first, after Create() and before show(),
// and ignores the returned value.
bool CPropertyPage::OnSetActive() {
    UpdateData(false);
    return true;
}

// False keeps the page active: SetActivePage() puts the tab back, and pressOK() leaves the sheet
// open.
bool CPropertyPage::OnKillActive() { return UpdateData(true); }

namespace qt {

namespace {
// Pixels around the page inside its frame, and between the parts of the sheet.
constexpr int kFrameInset = 2;
}  // namespace

SheetWindow::SheetWindow(CPropertySheet& sheet, const QString& caption, QWidget* parent)
    : WindowBackend(sheet, parent),
      m_sheet(sheet),
      m_tabs(new QTabBar(this)),
      m_frame(new QFrame(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("キャンセル"), this)) {
    // CustomizeWindowHint drops the default decorations, so just the title, system menu and close
    // box listed here are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // The object names repeat the ids button() takes.
    m_ok->setObjectName(QStringLiteral("1"));
    m_cancel->setObjectName(QStringLiteral("2"));
    // An auto-default button would take over as default when focused; with that off, OK stays the
    // default.
    for (QPushButton* b : {m_ok, m_cancel}) b->setAutoDefault(false);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] { m_sheet.pressOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_sheet.pressCancel(); });
    // The bar has already moved to the clicked tab when this runs, so a refusal has to move it
    // back, which SetActivePage() does through showTab().
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index != m_sheet.GetActiveIndex()) m_sheet.SetActivePage(index);
    });
    // The pages in turn by keyboard, wrapping at either end.
    auto pageKeys = [this](std::initializer_list<QKeySequence> keys, int step) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, this, [this, step] {
                const int n = m_sheet.GetPageCount();
                // Adding n keeps the index from going negative, since % takes the sign of its left
                // operand: with 3 pages, one step back from page 0 gives (-1 % 3 + 3) % 3 = 2.
                if (n > 1) m_sheet.SetActivePage(((m_sheet.GetActiveIndex() + step) % n + n) % n);
            });
        }
    };
    pageKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    // Qt usually reports Shift+Tab as Key_Backtab, so both forms are registered.
    pageKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
             -1);
}

void SheetWindow::layOut() {
    if (m_laidOut) return;
    m_laidOut = true;
    // Width and height are maximized separately: pages of 300x100 and 200x150 give 300x150. The
    // page windows must have their sizes by now, even those not yet created.
    QSize page(0, 0);
    for (int i = 0; i < m_sheet.GetPageCount(); ++i)
        page = page.expandedTo(qt::window(*m_sheet.GetPage(i))->size());
    // Margins and buttons are measured in the first page's dialog units; a sheet without pages
    // falls back to fixed ones.
    const DialogUnits u =
        m_sheet.GetPageCount() == 0 ? DialogUnits(6, 13) : qt::window(*m_sheet.GetPage(0))->units();
    if (m_sheet.GetPageCount() > 0) {
        // The fonts have to be set before the size hints below are read, since those depend on
        // them.
        setFont(qt::window(*m_sheet.GetPage(0))->font());
        m_tabs->setFont(font());
        m_ok->setFont(font());
        m_cancel->setFont(font());
        for (QPushButton* b : m_extra) b->setFont(font());
    }
    const int margin = u.x(7);
    const int tabHeight = m_tabs->sizeHint().height();
    m_tabs->setGeometry(margin, margin, page.width() + 2 * kFrameInset, tabHeight);
    m_frame->setGeometry(margin, margin + tabHeight, page.width() + 2 * kFrameInset,
                         page.height() + 2 * kFrameInset);
    const int buttonWidth = u.x(50);
    const int buttonHeight = u.y(14);
    // QRect::bottom() and right() name the last pixel inside, so + 1 gives the first one beyond
    // the frame.
    const int buttonsTop = m_frame->geometry().bottom() + 1 + u.y(7);
    const int right = m_frame->geometry().right() + 1;
    // Cancel ends flush with the frame and OK sits to its left. With right = 400, buttons 75 wide
    // and a gap of 6, Cancel starts at 325 and OK at 244.
    m_cancel->setGeometry(right - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
    m_ok->setGeometry(right - 2 * buttonWidth - u.x(4), buttonsTop, buttonWidth, buttonHeight);
    int left = margin;
    for (QPushButton* b : m_extra) {
        // The sheet's own buttons run from the left in the order they were added, at least as wide
        // as OK and wider if the caption needs it.
        const int width = std::max(buttonWidth, b->sizeHint().width());
        b->setGeometry(left, buttonsTop, width, buttonHeight);
        left += width + u.x(4);
    }
    setFixedSize(right + margin, buttonsTop + buttonHeight + u.y(7));
}

void SheetWindow::showTab(int index) {
    // Without the blocker, moving the tab from code would come back through currentChanged.
    const QSignalBlocker block(m_tabs);
    m_tabs->setCurrentIndex(index);
}

QPushButton* SheetWindow::button(int id) const {
    if (id == 1) return m_ok;
    if (id == 2) return m_cancel;
    return nullptr;
}

// layOut() gives the button its place, so it has to be added before the sheet first runs. button()
// does not find it by id.
QPushButton* SheetWindow::addButton(const QString& text, const QString& name, std::function<void()> clicked) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, std::move(clicked));
    m_extra.push_back(b);
    return b;
}

void SheetWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Enter on the numeric keypad carries KeypadModifier, which must not count as a modifier here.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (key == Qt::Key_Escape && plain) {
        m_sheet.pressCancel();
        event->accept();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
        // As in every dialog here: Enter presses a focused button, else OK.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled())
            focused->click();
        else
            m_sheet.pressOK();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SheetWindow::reject() { m_sheet.pressCancel(); }  // the close box

// Goes through the sheet so that QDialog's own accept path cannot skip the pages' checks.
void SheetWindow::accept() { m_sheet.pressOK(); }

}  // namespace qt

// ---- CPropertySheet

CPropertySheet::CPropertySheet(int captionId, Window* parent, int selectPage)
    : CPropertySheet(qt::utf8(res::loadString(captionId)), parent, selectPage) {}

// selectPage is just remembered here, as there are no pages yet; DoModal() clamps and activates
// it.
CPropertySheet::CPropertySheet(const std::string& caption, Window* parent, int selectPage)
    : m_startPage(selectPage) {
    attach(new qt::SheetWindow(*this, qt::text(caption), qt::parentWidget(parent)));
}

// The pages are members of the derived sheet and are gone by now; nothing
// here may touch them.
CPropertySheet::~CPropertySheet() = default;

// Tabs and m_pages are appended together, so one index serves both. The caption is read once,
// here, and the page is held by a bare pointer.
void CPropertySheet::AddPage(CPropertyPage* page) {
    page->m_sheet = this;
    m_pages.push_back(page);
    QTabBar* tabs = qt::window(*this)->tabBar();
    // The first tab added becomes current and would emit currentChanged, activating the page
    // before the sheet runs.
    const QSignalBlocker block(tabs);
    tabs->addTab(qt::text(page->caption()));
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

bool CPropertySheet::SetActivePage(int index) {
    CPropertyPage* next = GetPage(index);
    // The active page again counts as success without being asked; an index without a page gives
    // false.
    if (!next || index == m_active) return next != nullptr;
    qt::SheetWindow* w = qt::window(*this);
    // The current page is asked before anything changes, so a refusal leaves m_active and the
    // visible page as they were.
    if (CPropertyPage* current = GetActivePage()) {
        if (!current->OnKillActive()) {
            w->showTab(m_active);
            return false;
        }
        current->hide();
    }
    m_active = index;
    w->showTab(index);
    // A created page is kept and merely hidden later. It is placed in the frame before Create()
    // runs.
    if (!next->isCreated()) {
        qt::DialogWindow* page = qt::window(*next);
        page->placeInSheet(w->frame());
        page->move(qt::kFrameInset, qt::kFrameInset);
        next->Create();
    }
    next->OnSetActive();
    next->show();
    return true;
}

int CPropertySheet::DoModal() {
    return runModal([this] {
        qt::window(*this)->layOut();
        // The inner max keeps the upper bound from falling below 0 on an empty sheet, which
        // std::clamp does not allow. With 3 pages, a start page of 7 becomes 2. A page activated
        // earlier is kept.
        if (m_active < 0) SetActivePage(std::clamp(m_startPage, 0, std::max(0, GetPageCount() - 1)));
    });
}

// Works in two passes so that no page gets OnOK() while another still refuses: first every created
// page is asked CanApply(), and the first to refuse is brought forward, then all are told.
void CPropertySheet::pressOK() {
    if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive()) return;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (page->isCreated() && !page->CanApply()) {
            if (i != m_active) SetActivePage(i);
            return;
        }
    }
    for (CPropertyPage* page : m_pages)
        if (page->isCreated()) page->OnOK();
    EndDialog(1);
}

// OnKillActive() is not asked, so input the page would refuse cannot hold up Cancel.
void CPropertySheet::pressCancel() {
    for (CPropertyPage* page : m_pages)
        if (page->isCreated()) page->OnCancel();
    EndDialog(2);
}

void CPropertySheet::addButton(const std::string& text, const std::string& name,
                               std::function<void()> clicked) {
    qt::window(*this)->addButton(qt::text(text), qt::text(name), std::move(clicked));
}

// True means the click was delivered, not that the sheet closed, since a page may still refuse OK.
bool CPropertySheet::clickButton(int id) {
    QPushButton* b = qt::window(*this)->button(id);
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}

std::string CPropertySheet::promptDescription() const { return "property sheet \"" + caption() + "\""; }

}  // namespace plat
