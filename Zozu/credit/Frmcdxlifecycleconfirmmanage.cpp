/*
 * Describes the three inboxes of CDX declarations awaiting an answer and gives each form its spec.
 * LifecycleInbox fills in what they share, with the answer window's class as template parameter.
 * Both buttons lead to OpenAnswer, which opens that window on the selected record with the mode
 * "OK" or "REJECT".
 */
#include "Frmcdxlifecycleconfirmmanage.h"

#include "CDXLifecycle.h"
#include "Frmcdxeventconfirm.h"
#include "Frmcdxlifecycleconfirm.h"
#include "Messages.h"

namespace {

// The cast to TInboxForm relies on these buttons being used in inbox specs only. Exceptions from
// opening the window or loading the record are shown here and go no further.
template <class W>
void OpenAnswer(TListForm& f, const AnsiString& key, const char* mode) {
  try {
    if (!f.HasSelection()) return ShowInfoOwned(&f, "请选择一条申报数据！");
    static_cast<TInboxForm&>(f).OpenAnswer<W>(key, mode, f.SelectedRecord());
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

template <class W>
InboxSpec LifecycleInbox(const char* caption, int width, int height, char process, char kind, const char* window,
                         const char* lamp, const char* code, const AnsiString& key) {
  InboxSpec s;
  s.list.caption = caption;
  s.list.width = width;
  s.list.height = height;
  s.list.meta = CdxInboxMeta(process);
  s.list.buttonsOnTop = true;
  s.list.captions = kCdxInboxCaptions;
  // The lambdas capture the key by value because they outlive this call and its reference
  // parameter.
  s.list.buttons = {{"TeThemeButton2", "确认(&N)", "", false, "",
                     [key](TListForm& f, const AnsiString&) { OpenAnswer<W>(f, key, "OK"); }},
                    {"TeThemeButton3", "拒绝(&D)", "", false, "",
                     [key](TListForm& f, const AnsiString&) { OpenAnswer<W>(f, key, "REJECT"); }}};
  s.kind = kind;
  s.window = window;
  s.lamp = lamp;
  s.functionCode = code;
  return s;
}

}  // namespace

const InboxSpec& TCDXTerminalConfirmManage::Spec() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid. The size is integer arithmetic: 1163 * 2 / 3 is 775 and 794 * 2 / 3 is 529.
  static const InboxSpec spec =
      LifecycleInbox<TCDXTerminalConfirm>("CDX合约提前终止确认", 1163 * 2 / 3, 794 * 2 / 3, 'T', 'W',
                                          "TCDXTerminalConfirmManage", "cdxTerminalPic", "CDXTERMINALCONFIRM",
                                          TCDXTerminalConfirm::Key);
  return spec;
}

const InboxSpec& TCDXEventConfirmManage::Spec() {
  static const InboxSpec spec =
      LifecycleInbox<TCDXEventConfirm>("CDX合约信用事件确认", 774, 534, 'E', 'Y', "TCDXEventConfirmManage",
                                       "cdxEventPic", "CDXEVENTCONFIRM", TCDXEventConfirm::Key);
  return spec;
}

const InboxSpec& TCDXSettleConfirmManage::Spec() {
  // The first letter selects the grid columns, the second is the inbox kind; here the kind is the
  // character '0', not the number.
  static const InboxSpec spec =
      LifecycleInbox<TCDXSettleConfirm>("CDX合约了结确认", 791, 534, 'C', '0', "TCDXSettleConfirmManage",
                                        "cdxSettlePic", "CDXSETTLECONFIRM", TCDXSettleConfirm::Key);
  return spec;
}

TCDXTerminalConfirmManage::TCDXTerminalConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
TCDXEventConfirmManage::TCDXEventConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
TCDXSettleConfirmManage::TCDXSettleConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
