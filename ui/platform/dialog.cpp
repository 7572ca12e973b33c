// What every backend's dialogs share: data exchange, the cp932 checks and
// the dispatch of commands.
#include "ui/platform/dialog.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "cp932/cp932.h"
#include "ui/platform/message_box.h"

namespace plat {

// ---- DataExchange

void DataExchange::find(int id) const {
    // A wrong id stops the program here, because a view of a missing control reads as empty and a
    // fetch could silently wipe the member.
    if (m_dialog.hasItem(id)) return;
    std::fprintf(stderr, "dialog %d has no control %d\n", m_dialog.templateId(), id);
    std::abort();
}

std::string refusal(const std::string& text) {
    return "次の文字はこのプログラムで扱えないため、使えません：" + korimbe::cp932::unencodable(text);
}

void DataExchange::textUtf8(int id, std::string& member) {
    if (m_failed) return;
    find(id);
    if (m_save)
        member = m_dialog.text(id);
    else
        m_dialog.setText(id, member);
}

void DataExchange::text(int id, std::string& member) {
    if (m_failed) return;
    find(id);
    if (!m_save) {
        m_dialog.setText(id, korimbe::cp932::decode(member).utf8);
        return;
    }
    // Fetches in two steps: unchanged text returns early with the member's bytes untouched, and
    // only edited text is encoded. Text that cannot be encoded leaves the member as it was.
    const std::string t = m_dialog.text(id);
    // Decoding is not one to one (lone lead bytes, bytes outside the code
    // page, duplicate codes): text the user left as shown keeps its bytes.
    if (t == korimbe::cp932::decode(member).utf8) return;
    if (auto bytes = korimbe::cp932::encode(t))
        member = std::move(*bytes);
    else
        fail(id, refusal(t));
}

void DataExchange::comboText(int id, std::string& member) {
    if (m_failed) return;
    find(id);
    const ComboBox combo = m_dialog.comboBox(id);
    if (!m_save) {
        combo.selectString(korimbe::cp932::decode(member).utf8);
        return;
    }
    // The entry's own bytes win, since encoding its text again might give different ones. An entry
    // without bytes falls back to its text; with nothing selected both are empty and so is the
    // member.
    const int sel = combo.curSel();
    std::string raw = combo.entryBytes(sel);
    if (!raw.empty()) {
        member = std::move(raw);
        return;
    }
    const std::string t = combo.entryText(sel);
    if (auto bytes = korimbe::cp932::encode(t))
        member = std::move(*bytes);
    else
        fail(id, refusal(t));
}

void DataExchange::check(int id, int& member) {
    if (m_failed) return;
    find(id);
    if (m_save)
        member = m_dialog.isButtonChecked(id);
    else
        m_dialog.checkButton(id, member);
}

void DataExchange::fail(int id, const std::string& message) {
    if (m_failed) return;
    // Set before the message is shown, so the exchanges that follow in DoDataExchange do nothing
    // and the user sees one message per run.
    m_failed = true;
    messageBox(message);
    m_dialog.focusItem(id, true);
}

// ---- CDialog

namespace {
// The dialog keeps a pointer to the template, so an unknown id must end here, before the other
// constructor is given a reference.
const res::DialogTemplate& templateFor(int id) {
    const res::DialogTemplate* t = res::findDialog(id);
    if (!t) {
        std::fprintf(stderr, "no dialog template %d\n", id);
        std::abort();
    }
    return *t;
}
}  // namespace

CDialog::CDialog(int templateId, Window* parent) : CDialog(templateFor(templateId), parent) {}

// A failed fetch is not rolled back: members exchanged before the failing one keep their new
// values.
bool CDialog::UpdateData(bool saveAndValidate) {
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.failed();
}

bool CDialog::OnInitDialog() {
    // Drop-down lists must have their entries before this runs, since comboText can only select an
    // entry that is already there.
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(DataExchange&) {}

void CDialog::OnOK() {
    // A refused fetch leaves the dialog open with the focus on the control at fault.
    if (UpdateData(true)) EndDialog(1);
}

void CDialog::OnCancel() { EndDialog(2); }

// One handler per id: a later call replaces the earlier one. The handler must be callable, as
// command runs whatever is bound.
void CDialog::onCommand(int id, std::function<void()> handler) { m_handlers[id] = std::move(handler); }

// A handler bound to 1 or 2 runs in place of OnOK or OnCancel, so it has to end the dialog itself
// if that is wanted. Other ids without a handler are ignored.
void CDialog::command(int id) {
    const auto it = m_handlers.find(id);
    if (it != m_handlers.end()) {
        const std::function<void()> handler = it->second;  // may rebind itself
        handler();
    } else if (id == 1) {
        OnOK();
    } else if (id == 2) {
        OnCancel();
    }
}

std::vector<Command*> CDialog::commands() const {
    std::vector<Command*> out;
    out.reserve(m_commands.size());
    // The pointers are borrowed; the dialog keeps ownership.
    for (const auto& c : m_commands) out.push_back(c.get());
    return out;
}

std::string CDialog::promptDescription() const {
    return "dialog " + std::to_string(m_templateId) + " \"" + caption() + "\"";
}

// Goes round OnCancel, so an override that refuses to close cannot hold up an unanswered prompt.
void CDialog::answerByDefault() { EndDialog(2); }

}  // namespace plat
