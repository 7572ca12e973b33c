// What the user sees of every dialog and page, with each Japanese face the
// dialogs may get: every text shows whole inside its control, no control runs
// into another, a frame's edges cross no control, a frame's top edge lies
// half a text line down, read-only boxes look read-only, and a long
// drop-down list opens with a limited number of rows.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <memory>

#include "modal_test.h"
#include "res/templates.h"
#include "text_testing.h"
#include "ui/dialog_save.h"
#include "ui/main_dialog.h"
#include "ui/platform/dialog.h"
#include "ui/platform/qt/widgets.h"
#include "ui/sheet.h"
#include "ui/small_dialogs.h"

namespace {

// Each face is a full run: the data rows and the sheet test repeat everything for both, and the
// frame edge test draws with the first one. A face missing from the machine fails
// everyTextShowsWhole rather than being skipped.
const QStringList kFaces = {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};

// The text as drawn, without mnemonic marks. A doubled ampersand stands for a real one, so it is
// parked as \x01 before the single marks go: "A && &B" becomes "A \x01 &B", then "A \x01 B", then
// "A & B". Removing first would lose the real one.
QString plain(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Names a control in a failure message; the quotes stay empty for a control that is no button,
// label or group box. The one call of arg() with three strings fills them in a single pass, so a
// "%1" inside a control's text is left alone.
QString describe(const QWidget* w) {
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

// Where a button draws its text, and how much room that text needs.
QStringList buttonProblems(QAbstractButton* b) {
    QStyleOptionButton opt;
    // Gives the option the button's rectangle, state and font metrics; subElementRect() works from
    // these, not from the widget alone.
    opt.initFrom(b);
    opt.text = b->text();
    // Check boxes and radio buttons draw an indicator beside the text, so the style has its own
    // contents rectangle for each; a push button's would give them too much room.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(b)) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<QRadioButton*>(b)) contents = QStyle::SE_RadioButtonContents;
    const QRect room = b->style()->subElementRect(contents, &opt, b);
    const QFontMetrics fm(b->font());
    const QString shown = plain(b->text()).trimmed();  // a trailing space shows nothing
    if (fm.horizontalAdvance(shown) > room.width() || fm.height() > b->height())
        return {QStringLiteral("%1: text %2 px wide in %3 px")
                    .arg(describe(b))
                    .arg(fm.horizontalAdvance(shown))
                    .arg(room.width())};
    return {};
}

// Measures the label's text wrapped at its own width. The needed width exceeds the room only where
// a piece cannot be broken; otherwise extra lines show in the height: two lines of 12 px need 24
// and fail in a label 12 px high. An empty label passes at once.
QStringList labelProblems(QLabel* l) {
    if (l->text().isEmpty()) return {};
    const QRect room = l->contentsRect();
    const QRect needed =
        QFontMetrics(l->font()).boundingRect(room, Qt::TextWordWrap | l->alignment(), l->text());
    if (needed.width() > room.width() || needed.height() > room.height())
        return {QStringLiteral("%1: needs %2x%3 in %4x%5")
                    .arg(describe(l))
                    .arg(needed.width())
                    .arg(needed.height())
                    .arg(room.width())
                    .arg(room.height())};
    return {};
}

// Checks every entry, not just the current one, against the part of the box that shows the text,
// which leaves out the arrow button.
QStringList comboProblems(QComboBox* c) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    const int room =
        c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
    QStringList out;
    for (int i = 0; i < c->count(); ++i) {
        const int needed = c->fontMetrics().horizontalAdvance(c->itemText(i));
        if (needed > room)
            out << QStringLiteral("combo %1 entry \"%2\": %3 px in %4")
                       .arg(c->objectName(), c->itemText(i))
                       .arg(needed)
                       .arg(room);
    }
    return out;
}

// Where the header draws a column's heading, and whether it shows whole.
QStringList headerProblems(QHeaderView* h, QAbstractItemModel* model) {
    QStringList out;
    for (int i = 0; i < h->count(); ++i) {
        QStyleOptionHeader opt;
        opt.initFrom(h);
        // initFrom() took the whole header's rectangle; this narrows it to one section. The
        // section can lie at the origin because only the label's width is read from the result.
        opt.rect = QRect(0, 0, h->sectionSize(i), h->height());
        opt.text = model->headerData(i, Qt::Horizontal).toString();
        const QRect room = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
        const int needed = h->fontMetrics().horizontalAdvance(opt.text);
        if (needed > room.width())
            out << QStringLiteral("column \"%1\": %2 px in %3").arg(opt.text).arg(needed).arg(room.width());
    }
    return out;
}

bool isFrame(const QWidget* w) { return qobject_cast<const plat::qt::GroupBox*>(w) != nullptr; }

// Everything a dialog or page shows of its texts, and where its controls meet.
QStringList problemsOf(QWidget* dialog) {
    QStringList out;
    // Direct children only: their geometry() is in the dialog's coordinates, so the rectangles
    // below can be compared with each other and with dialog->rect(). Inner parts, such as the
    // list's header, would be in another system.
    const QList<QWidget*> controls = dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : controls) {
        if (!dialog->rect().contains(w->geometry()))
            out << describe(w) + QStringLiteral(": outside the dialog");
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out << buttonProblems(b);
        if (auto* l = qobject_cast<QLabel*>(w)) out << labelProblems(l);
        if (auto* c = qobject_cast<QComboBox*>(w)) out << comboProblems(c);
        if (auto* g = qobject_cast<plat::qt::GroupBox*>(w); g && g->width() < g->neededWidth())
            out << describe(g) + QStringLiteral(": title wider than the frame");
        if (auto* list = qobject_cast<plat::qt::ListView*>(w))
            out << headerProblems(list->header(), list->model());
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->fontMetrics().horizontalAdvance(plain(tabs->tabText(i))) > tabs->tabRect(i).width())
                    out << QStringLiteral("tab \"%1\" clipped").arg(tabs->tabText(i));
        }
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // Starting after i visits each pair once: three controls give (0,1), (0,2) and (1,2).
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            // Frames enclose other controls, so they are left to the loop below. isVisibleTo()
            // asks whether a control would show once the dialog does, which also works for a
            // dialog not shown yet; hidden controls may share a place with others.
            if (isFrame(a) || isFrame(b) || !a->isVisibleTo(dialog) || !b->isVisibleTo(dialog)) continue;
            if (a->geometry().intersects(b->geometry()))
                out << describe(a) + QStringLiteral(" overlaps ") + describe(b);
        }
    }
    // A frame's drawn edges and its title cross no other control.
    for (QWidget* w : controls) {
        auto* g = qobject_cast<plat::qt::GroupBox*>(w);
        if (!g) continue;
        // The frame's line starts frameTop() below the top of the widget; only the top moves. A
        // box at y 10, 60 high, with frameTop() 6 gives a rectangle from y 16 to 69.
        const QRect r = g->geometry().adjusted(0, g->frameTop(), 0, 0);
        // Four strips one pixel thick instead of the whole rectangle, so a control lying wholly
        // inside the frame touches none of them.
        const QRect edges[] = {
            QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
            QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())};
        // titleRect() is relative to the box; moving it by the box's position brings it into the
        // dialog's coordinates, like the other rectangles here.
        const QRect title = g->titleRect().translated(g->pos());
        for (QWidget* other : controls) {
            if (other == g || !other->isVisibleTo(dialog)) continue;
            const bool frame = isFrame(other);
            for (const QRect& edge : edges)
                if (!frame && edge.intersects(other->geometry()))
                    out << describe(g) + QStringLiteral(": an edge crosses ") + describe(other);
            // Of another frame only the title counts, so frames may be nested or share an edge; of
            // other controls the whole geometry counts.
            const QRect otherTitle =
                frame ? static_cast<plat::qt::GroupBox*>(other)->titleRect().translated(other->pos())
                      : other->geometry();
            if (!title.isEmpty() && title.intersects(otherTitle))
                out << describe(g) + QStringLiteral(": its title runs into ") + describe(other);
            // Two frames are met in both orders, so each one's edges are tried against the other's
            // title.
            if (frame && !otherTitle.isEmpty()) {
                for (const QRect& edge : edges)
                    if (edge.intersects(otherTitle))
                        out << describe(g) + QStringLiteral(": an edge crosses the title of ") +
                                   describe(other);
            }
        }
    }
    // Only a window of its own has a title bar; a page set inside the sheet is passed over.
    if (dialog->isWindow() && dialog->width() < plat::qt::captionWidth(dialog->windowTitle(), dialog->font()))
        out << QStringLiteral("caption \"%1\" has no room in the title bar").arg(dialog->windowTitle());
    // A control over a corner crosses two edges and gives the same line twice.
    out.removeDuplicates();
    return out;
}

// The folder of the test binary, with the separator at the end that a program folder is expected
// to have.
std::string installedFolder() {
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + "/";
}

}  // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each
// combination of face and dialog has a modal hook of its own.
class LayoutTest : public QObject {
    Q_OBJECT

    using Build = std::function<std::unique_ptr<plat::CDialog>()>;

private slots:
    void init() { KORIMBE_START_PROMPTS(); }
    void cleanup() {
        // The face is shared by all dialogs, so it must not leak into the next test. It is cleared
        // first because a failing KORIMBE_FINISH_PROMPTS returns from the function at once.
        plat::setDialogFace({});
        KORIMBE_FINISH_PROMPTS();
    }

    void everyTextShowsWhole_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<Build>("build");
        // Functions that build the dialogs, not the dialogs themselves: a dialog must be made
        // after its row's face is set. Eleven dialogs with two faces give 22 rows, named like
        // "IPAPGothic, edit".
        const QList<std::pair<const char*, Build>> dialogs = {
            {"main window",
             [] {
                 auto d = std::make_unique<CMainDlg>(installedFolder());
                 d->Create();
                 return std::unique_ptr<plat::CDialog>(std::move(d));
             }},
            {"edit", [] { return std::unique_ptr<plat::CDialog>(std::make_unique<CmydlgEdit>()); }},
            {"about", [] { return std::unique_ptr<plat::CDialog>(std::make_unique<CAboutDlg>()); }},
            {"done",
             [] {
                 auto d = std::make_unique<CmydlgDone>();
                 // A long count, set before Create(), so that the label is measured with wide
                 // text; the progress dialog gets 9999 for the same reason.
                 d->m_pageCount = "9999 ページ";
                 d->Create();
                 return std::unique_ptr<plat::CDialog>(std::move(d));
             }},
            {"folder", [] { return std::unique_ptr<plat::CDialog>(std::make_unique<CmydlgFolder>()); }},
            {"progress",
             [] {
                 auto d = std::make_unique<CmydlgProgress>();
                 d->showRows(9999, 9999);
                 return std::unique_ptr<plat::CDialog>(std::move(d));
             }},
            {"save name", [] { return std::unique_ptr<plat::CDialog>(std::make_unique<CmydlgSave>()); }},
            {"mode page", [] { return std::unique_ptr<plat::CDialog>(std::make_unique<CmypageMode>()); }},
            {"font and colour page",
             [] { return std::unique_ptr<plat::CDialog>(std::make_unique<CmypageDesign>()); }},
            {"format page", [] { return std::unique_ptr<plat::CDialog>(std::make_unique<CmypageKakkou>()); }},
            {"encoding page",
             [] { return std::unique_ptr<plat::CDialog>(std::make_unique<CmypageEncoding>()); }},
        };
        for (const QString& face : kFaces)
            for (const auto& [name, build] : dialogs)
                QTest::newRow(qPrintable(face + QStringLiteral(", ") + QString::fromUtf8(name)))
                    << face << build;
    }
    void everyTextShowsWhole() {
        QFETCH(QString, face);
        QFETCH(Build, build);
        // Must come before build(), or the dialog would be measured in the face set earlier.
        plat::setDialogFace(u8(face));
        const std::unique_ptr<plat::CDialog> dialog = build();
        // QFontInfo tells the family really in use, while QFont would only repeat the one asked
        // for. Without this check a substitute face could be measured unnoticed.
        QCOMPARE(QFontInfo(plat::qt::window(*dialog)->font()).family(), face);
        const QStringList problems = problemsOf(plat::qt::window(*dialog));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The sheet around the pages: its tabs and buttons, with each page inside its frame.
    void theSheetShowsItsTabsAndButtonsWhole() {
        for (const QString& face : kFaces) {
            plat::setDialogFace(u8(face));
            Cmypsheet sheet(std::string("設定"));
            for (CSettingPage* page : sheet.settingPages()) {
                page->m_settingName = std::string(korimbe::kDefaultSettingName);
                page->m_folder = installedFolder();
            }
            sheet.addButton("プレビュー", "preview", [] {});
            // Registered before DoModal(), which does not return until the sheet closes; the hook
            // runs this function while the sheet is open.
            plat::ModalHook::expect<Cmypsheet>([&](Cmypsheet& s) {
                QStringList problems = problemsOf(plat::qt::window(s));
                for (int i = 0; i < s.GetPageCount(); ++i) {
                    s.SetActivePage(i);
                    QWidget* page = plat::qt::window(*s.GetPage(i));
                    // Both rectangles are in the coordinates of the page's parent, the area that
                    // must hold the page.
                    if (!page->parentWidget()->rect().contains(page->geometry()))
                        problems << QStringLiteral("page %1 outside its frame").arg(i);
                }
                QVERIFY2(problems.isEmpty(),
                         qPrintable(face + QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
                // Closes the sheet so that DoModal() returns and the next face gets its turn.
                s.clickButton(2);
            });
            sheet.DoModal();
        }
    }

    // The templates' frames only make sense with the top edge half a line
    // down: the titles of the frames and the labels under them rely on it.
    void frameTopEdgeLiesHalfALineDown() {
        // With and without a title, since the edge must lie at the same height in both.
        for (const QString& title : {QString(), QStringLiteral("色の設定")}) {
            QWidget window;
            window.setFont(QFont(kFaces[0], 9));
            auto* box = new plat::qt::GroupBox(title, &window);
            box->setGeometry(0, 0, 200, 60);
            const QImage image = window.grab().toImage();
            const QColor background = window.palette().color(QPalette::Window);
            const int x = 150;  // right of any title, clear of the corners
            int top = -1;
            // Walks down one column of pixels to the first that is not background. If there is
            // none, top stays -1 and the check below fails.
            for (int y = 0; y < image.height() && top < 0; ++y)
                if (image.pixelColor(x, y) != background) top = y;
            const int halfLine = QFontMetrics(window.font()).height() / 2;
            QVERIFY2(std::abs(top - halfLine) <= 1,
                     qPrintable(QStringLiteral("top edge at %1, half a line is %2").arg(top).arg(halfLine)));
        }
    }

    void readOnlyBoxesLookReadOnly() {
        CmypageDesign design;
        CmypageKakkou format;
        auto* readOnly = design.item<QLineEdit>(1024);
        auto* editable = format.item<QLineEdit>(1037);
        // Makes sure the two boxes are still one of each kind; otherwise the colours compared
        // below would prove nothing.
        QVERIFY(readOnly->isReadOnly() && !editable->isReadOnly());
        // Base is the colour behind a box's text, Window that of the dialog around it: equal means
        // the box looks like part of the dialog.
        QCOMPARE(readOnly->palette().color(QPalette::Base), readOnly->palette().color(QPalette::Window));
        QVERIFY(editable->palette().color(QPalette::Base) != editable->palette().color(QPalette::Window));
    }

    void longDropDownListsOpenWithFifteenRowsAtMost() {
        CmypageKakkou page;
        page.show();
        auto* spacing = page.item<plat::qt::ComboBox>(1041);
        // The list must be far longer than the limit, or opening with few rows would say nothing
        // about it.
        QCOMPARE(spacing->count(), 51);
        spacing->showPopup();
        QAbstractItemView* view = spacing->view();
        QTRY_VERIFY(view->isVisible());
        const int row = view->sizeHintForRow(0);
        // Whole rows only: a viewport 310 px high with rows of 20 px counts as 15.
        const int rows = view->viewport()->height() / row;
        // Hidden before the check, because a failing QVERIFY2 returns at once and would leave the
        // list open.
        spacing->hidePopup();
        // The lower bound also catches a list that opens with too few rows to be useful.
        QVERIFY2(rows >= 10 && rows <= 15, qPrintable(QString::number(rows)));
    }
};

// Creates the QApplication the widgets need and runs the slots. The include after it brings in the
// moc output, needed because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(LayoutTest)
#include "test_layout.moc"
